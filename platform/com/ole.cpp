#include "platform/com/ole.h"

namespace {
// OLE keeps its own count on top of COM's: an OleUninitialize without a successful
// OleInitialize must not take away a CoInitialize of someone else.
thread_local int t_oleInitCount = 0;
} // namespace

HRESULT OleInitialize(LPVOID reserved)
{
    if (reserved != nullptr)
        return E_INVALIDARG;
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        ++t_oleInitCount;
    return hr;
}

void OleUninitialize()
{
    if (t_oleInitCount == 0)
        return;
    --t_oleInitCount;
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
