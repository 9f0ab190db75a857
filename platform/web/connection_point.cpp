/*
 * Keeps the sinks connected to one event interface and calls them when an event fires. Advise
 * stores a sink with the reference its QueryInterface returned, and Unadvise or DisconnectAll
 * gives that reference back. Sinks are foreign code that may call back in here, so each path takes
 * what it needs out of connections_ before it invokes or releases one.
 */
#include "platform/web/connection_point.h"

ConnectionPoint::~ConnectionPoint()
{
    DisconnectAll();
}

void ConnectionPoint::Fire(DISPID id, DISPPARAMS& params)
{
    std::vector<Connection> sinks = connections_;
    // All sinks are held before the first call, so one that an earlier sink disconnects stays
    // alive and still gets this event. The loop below touches no members.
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
    sinks.swap(connections_);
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
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (container == nullptr)
        return E_POINTER;
    container_.AddRef();
    *container = &container_;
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
    if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&dispatch))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = nextCookie_++;
    // The list takes over the reference from QueryInterface, hence no AddRef. The first cookie is
    // 1, so the 0 set above marks a failed call.
    connections_.push_back({*cookie, dispatch});
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->cookie == cookie) {
            IDispatch* sink = it->sink;
            connections_.erase(it);
            sink->Release();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}
