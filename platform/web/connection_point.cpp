/*
 * Keeps a list of event sinks, each an IDispatch pointer with a cookie, and calls them one after
 * another when an event fires. Advise stores the reference that QueryInterface handed out, and the
 * list owns it until Unadvise or DisconnectAll releases it; the destructor disconnects whatever is
 * left.
 */
#include "platform/web/connection_point.h"

ConnectionPoint::~ConnectionPoint()
{
    DisconnectAll();
}

void ConnectionPoint::Fire(DISPID id, DISPPARAMS& params)
{
    // A sink may call Advise or Unadvise from inside Invoke. The copy keeps the loop valid, and
    // the extra references keep a sink removed midway alive until its turn is over.
    std::vector<Connection> sinks = m_connections;
    for (const Connection& connection : sinks)
        connection.sink->AddRef();
    for (const Connection& connection : sinks) {
        connection.sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        connection.sink->Release();
    }
}

void ConnectionPoint::DisconnectAll()
{
    std::vector<Connection> sinks;
    // The list is emptied before any Release, so a call back into Unadvise finds no entry to
    // release twice.
    sinks.swap(m_connections);
    for (const Connection& connection : sinks)
        connection.sink->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (iid == nullptr)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (container == nullptr)
        return E_POINTER;
    // This reference belongs to the caller.
    m_container.AddRef();
    *container = &m_container;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (cookie == nullptr)
        return E_POINTER;
    *cookie = 0;
    if (sink == nullptr)
        return E_POINTER;
    // A sink answers the event interface itself (a dispinterface, so its table is IDispatch's)
    // or plain IDispatch.
    IDispatch* dispatch = nullptr;
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&dispatch))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = m_nextCookie++;
    m_connections.push_back({*cookie, dispatch});
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->cookie == cookie) {
            IDispatch* sink = it->sink;
            // The entry goes before Release, which may run the sink's destructor.
            m_connections.erase(it);
            sink->Release();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}
