// What a conversion leaves out or changes, one sentence each, every sentence once.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace converter
{

class Notes
{
public:
    void Add(const std::string& note)
    {
        if (std::find(m_notes.begin(), m_notes.end(), note) == m_notes.end())
            m_notes.push_back(note);
    }
    std::vector<std::string> Take() { return std::move(m_notes); }

private:
    std::vector<std::string> m_notes;
};

} // namespace converter
