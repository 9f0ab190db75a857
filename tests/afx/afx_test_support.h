// Shared set-up of the class-library tests: the headless display, message pumping and dialog
// templates built in memory.
#pragma once

#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Installs a fresh headless backend for each test.
class AfxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Dispatches everything queued for this thread (through the windows' pre-translation).
    static void PumpPending();

    HeadlessBackend* m_backend = nullptr;
};

// A dialog template in memory (DLGTEMPLATE layout, UTF-16 strings), as a resource would hold it.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short cx, short cy, const std::wstring& caption = L"");
    DialogTemplate& AddButton(WORD id, DWORD style, short x, short y, short cx, short cy,
                              const std::wstring& text = L"");
    LPCDLGTEMPLATEW Get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(m_words.data()); }

private:
    void Dword(DWORD value);
    void String(const std::wstring& text);
    void AlignDword();

    std::vector<std::uint16_t> m_words;
};
