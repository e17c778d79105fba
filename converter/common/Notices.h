#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace nconvert {

// What the converter tells besides success or failure (e.g. tags it did not copy), each line once.
class Notices {
public:
    void add(const std::string& line)
    {
        if (std::find(m_lines.begin(), m_lines.end(), line) == m_lines.end())
            m_lines.push_back(line);
    }
    void add(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            add(line);
    }
    const std::vector<std::string>& lines() const { return m_lines; }
    bool hasLineStartingWith(const std::string& start) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(),
            [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

private:
    std::vector<std::string> m_lines;
};

} // namespace nconvert
