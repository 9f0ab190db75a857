// Expected message sequences as tables, and the one checker that compares a recorded log with
// them. An entry names the window (by its place in the list handed to the checker), the
// message, whether it was sent or came from the queue, and the parameters where they matter:
//
//   const ExpectedMessage show[] = {
//       {0, WM_SHOWWINDOW, kSent | kWParam, TRUE},
//       {0, WM_ACTIVATE, kSent | kWParam, WA_ACTIVE},
//   };
//   EXPECT_EQ(CompareSequence(rec, {w}, show), "");
//
// Messages of windows outside the list are left out of the comparison, and so are the messages
// the table's `ignored` set names (painting, for one, when a sequence is about something else).
#pragma once

#include "user_test_support.h"

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

enum MessageFlags : unsigned {
    kSent = 1u << 0,      // through SendMessage (the window procedure called directly)
    kPosted = 1u << 1,    // from the queue, dispatched by the message loop
    kWParam = 1u << 2,    // wParam must equal the entry's
    kLParam = 1u << 3,    // lParam must equal the entry's
    kOptional = 1u << 4,  // may be missing
};

struct ExpectedMessage {
    int window;  // index into the checker's list of windows
    UINT message;
    unsigned flags;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Empty when the log of `windows` (without `ignored` messages) follows `expected`; else a
// description of the first difference and both sequences around it.
std::string CompareSequence(const Recorder& rec, const std::vector<HWND>& windows,
                            std::span<const ExpectedMessage> expected, std::initializer_list<UINT> ignored = {});

// The message's name (WM_SIZE), or its number.
std::string MessageName(UINT message);
