/*
 * Gives the window tests a new headless display each, a pump that drains the message queue, and a
 * builder that lays out a dialog template as 16-bit words. The builder writes the header once and
 * then appends one item for each button. A pointer obtained from Get holds only until the next
 * AddButton, because the word vector may move when it grows.
 */
#include "afx_test_support.h"

#include <memory>

void AfxTest::SetUp()
{
    auto backend = std::make_unique<HeadlessBackend>();
    // The plain pointer is kept for the tests before ownership moves away in the next call.
    m_backend = backend.get();
    SetWindowBackend(std::move(backend));
}

void AfxTest::TearDown()
{
    // Queued messages go first, since their handlers may still use or create temporary window
    // objects.
    PumpPending();
    CWnd::DeleteTempMap();
}

void AfxTest::PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

DialogTemplate::DialogTemplate(DWORD style, short cx, short cy, const std::wstring& caption)
{
    Dword(style);
    Dword(0);                         // extended style
    m_words.push_back(0);             // control count, raised by AddButton
    m_words.push_back(0);             // x
    m_words.push_back(0);             // y
    m_words.push_back(static_cast<std::uint16_t>(cx));
    m_words.push_back(static_cast<std::uint16_t>(cy));
    m_words.push_back(0);             // no menu
    m_words.push_back(0);             // the dialog class
    String(caption);
}

DialogTemplate& DialogTemplate::AddButton(WORD id, DWORD style, short x, short y, short cx, short cy,
                                          const std::wstring& text)
{
    // Each item must start on a DWORD boundary. With the caption "scripted" the header takes 20
    // words and needs no padding; an "OK" button adds 15, so the next button is preceded by one
    // padding word.
    AlignDword();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short value : {x, y, cx, cy})
        m_words.push_back(static_cast<std::uint16_t>(value));
    m_words.push_back(id);
    m_words.push_back(0xFFFF);  // predefined class: Button
    m_words.push_back(0x0080);
    String(text);
    m_words.push_back(0);  // no creation data
    // The style and extended style fill words 0 to 3, which puts the count at word 4.
    ++m_words[4];          // DLGTEMPLATE::cdit
    return *this;
}

void DialogTemplate::Dword(DWORD value)
{
    // The low half goes first, as a little-endian DWORD lies in memory.
    m_words.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
    m_words.push_back(static_cast<std::uint16_t>(value >> 16));
}

void DialogTemplate::String(const std::wstring& text)
{
    for (wchar_t c : text)
        m_words.push_back(static_cast<std::uint16_t>(c));
    m_words.push_back(0);
}

void DialogTemplate::AlignDword()
{
    if (m_words.size() % 2 != 0)
        m_words.push_back(0);
}
