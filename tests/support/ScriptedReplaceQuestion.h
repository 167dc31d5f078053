#pragma once

#include "files/ReplaceQuestion.h"

#include <string>
#include <utility>
#include <vector>

// Test-only: answers every replace question with a fixed answer and records what was asked.
class ScriptedReplaceQuestion final : public modFiles::ReplaceQuestion
{
public:
    explicit ScriptedReplaceQuestion(bool answer)
        : m_answer(answer)
    { }

    bool confirmReplace(const std::string& source, const std::string& target) override;

    // Every question in order: (source, target).
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& asked() const { return m_asked; }

private:
    bool m_answer;
    std::vector<std::pair<std::string, std::string>> m_asked;
};
