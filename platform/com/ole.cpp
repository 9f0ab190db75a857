#include "platform/com/ole.h"

HRESULT OleInitialize(LPVOID reserved)
{
    if (reserved != nullptr)
        return E_INVALIDARG;
    return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void OleUninitialize()
{
    CoUninitialize();
}

HRESULT OleCreate(REFCLSID clsid, REFIID iid, DWORD render, FORMATETC* format, IOleClientSite* site,
                  IStorage* storage, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (storage == nullptr || format != nullptr || (render != OLERENDER_DRAW && render != OLERENDER_NONE))
        return E_INVALIDARG;

    IOleObject* oleObject = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(&oleObject));
    if (FAILED(hr))
        return hr;
    if (site != nullptr) {
        hr = oleObject->SetClientSite(site);
        if (FAILED(hr)) {
            oleObject->Close(OLECLOSE_NOSAVE);
            oleObject->Release();
            return hr;
        }
    }
    hr = oleObject->QueryInterface(iid, object);
    if (FAILED(hr))
        oleObject->Close(OLECLOSE_NOSAVE); // drops the site again, so nothing holds the container
    oleObject->Release();
    return hr;
}
