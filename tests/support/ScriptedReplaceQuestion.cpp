#include "support/ScriptedReplaceQuestion.h"

bool ScriptedReplaceQuestion::confirmReplace(const std::string& source, const std::string& target)
{
    m_asked.emplace_back(source, target);
    return m_answer;
}
