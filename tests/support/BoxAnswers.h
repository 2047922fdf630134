// The tests' one message box responder: answers each question in place of a user, with `answer` (no
// unless set), and keeps what was shown and what was asked as "caption|text". Installed with
// platform::SetMessageBoxResponder; a test that only wants no box on the screen never reads it.
#pragma once
#include "platform/message_box/MessageBox.h"

#include <string>
#include <vector>

namespace support
{
class BoxAnswers : public platform::IMessageBoxResponder
{
public:
    explicit BoxAnswers(bool answer = false) : answer(answer) {}

    void Shown(const char* caption, const char* text, platform::BoxIcon) override
    {
        shown.push_back(std::string(caption) + "|" + text);
    }
    bool Answer(const char* caption, const char* text) override
    {
        questions.push_back(std::string(caption) + "|" + text);
        return answer;
    }

    bool answer;
    std::vector<std::string> shown, questions;
};
} // namespace support
