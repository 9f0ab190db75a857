// The tray menu's entries as dbusmenu describes them, and the answers to a host's questions that
// need nothing but the entries (the layout, the entries' properties, the clicks). Hosts are other
// programs on the session bus: every id and depth they send is checked here.
#pragma once

#include <glib.h>

#include <string>
#include <vector>

#include "platform/user/window_backend.h"

class NotifyIconMenuLayout {
public:
    using Items = std::vector<NativeMenuItem>;

    // One entry as the protocol numbers them: the root is 0, the others count from 1 in the
    // order they appear, so the same menu keeps the same numbers.
    struct Node {
        int id = 0;
        const NativeMenuItem* item = nullptr; // null for the root
        std::vector<int> children;
    };

    NotifyIconMenuLayout();

    // Takes the owner's menu as it is now; true when it differs from the last one (the revision
    // then counts up).
    bool Set(Items items);
    bool Known() const { return m_known; }
    unsigned Revision() const { return m_revision; }

    // The reply (a tuple of the method's out arguments) to GetLayout, GetGroupProperties,
    // GetProperty, Event or EventGroup with these in arguments; null with `error` set for a
    // question about no entry. A click on an enabled command adds its id to `chosen`.
    GVariant* Answer(const std::string& method, GVariant* parameters, std::vector<UINT>& chosen,
                     std::string& error) const;

    static std::vector<Node> Number(const Items& items);
    // A Windows menu text as dbusmenu shows it: "&" marks the mnemonic ("_" there), "&&" is an
    // ampersand, an underscore stays one, and the accelerator text after "\t" is left out.
    static std::string Label(const std::wstring& text);

private:
    GVariant* Layout(int id, int depth) const;
    GVariant* Properties(int id) const;
    bool Has(int id) const { return id >= 0 && id < static_cast<int>(m_nodes.size()); }

    Items m_items;
    std::vector<Node> m_nodes;
    unsigned m_revision = 1;
    bool m_known = false;
};
