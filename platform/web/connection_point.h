// A connection point of an object: the sinks connected to one event interface, called
// through IDispatch::Invoke when the object fires an event.
//
// The point is part of its container object: it shares the container's reference count, so
// it lives exactly as long as the container.
#pragma once

#include "platform/com/connection_point.h"

#include <vector>

class ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer& container, const IID& iid) : m_container(container), m_iid(iid) {}
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    const IID& Iid() const { return m_iid; }

    // Calls every connected sink. A sink may connect or disconnect sinks (itself included)
    // while it is called; those changes take effect for the next event.
    void Fire(DISPID id, DISPPARAMS& params);
    // Drops every connection (when the container is closed).
    void DisconnectAll();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return m_container.AddRef(); }
    ULONG Release() override { return m_container.Release(); }
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

private:
    struct Connection {
        DWORD cookie;
        IDispatch* sink;
    };

    IConnectionPointContainer& m_container;
    IID m_iid;
    std::vector<Connection> m_connections;
    DWORD m_nextCookie = 1;
};
