#pragma once

#include <QString>

class QWidget;

enum class PromptIcon
{
    Question,
    Exclamation,
    Information,
    Critical
};

enum class PromptButtons
{
    Ok,
    YesNo,
    // Yes, Yes to All, No, No to All: a question that may stand for the rest of a run.
    YesNoToAll
};

enum class PromptAnswer
{
    Ok,
    Yes,
    No,
    YesToAll,
    NoToAll
};

// Message boxes behind one call, so that tests can answer them.
class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer ask(
        QWidget* owner, const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons)
        = 0;
};

// The message boxes the user sees.
class QtPrompter final : public Prompter
{
public:
    PromptAnswer ask(
        QWidget* owner, const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons) override;
};
