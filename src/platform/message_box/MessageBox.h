// Message and question boxes: an SDL message box above the program's window, and the same text on
// standard error (a user who started the program from a terminal expects it there). When no box can be
// shown, standard error alone serves. Tests install a responder that answers instead of a user.
#pragma once

namespace platform
{
enum class BoxIcon
{
    Error,
    Warning,
    Question
};

// Shows the text and returns when the user has closed the box.
void ShowMessageBox(const char* caption, const char* text, BoxIcon icon);
// Asks a Yes/No question; true for Yes. Without a display, the answer is No.
bool AskYesNo(const char* caption, const char* text);
void Beep();

// Test back end: when set, boxes are not shown; the responder sees each one and answers questions.
class IMessageBoxResponder
{
public:
    virtual ~IMessageBoxResponder() = default;
    virtual void Shown(const char* caption, const char* text, BoxIcon icon) = 0;
    virtual bool Answer(const char* caption, const char* text) = 0;
};
void SetMessageBoxResponder(IMessageBoxResponder* responder); // none: real boxes again
} // namespace platform
