// Where every child of a panel sits, as lines of text kept in a golden list: a panel rewritten must keep every
// rectangle, every name and the order its children were added in (which is the order they are drawn in).
// CORVEX_WRITE_PANEL_BOUNDS=1 writes a list anew from what the panels do now.
#pragma once

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvex::testing {

inline std::string typeName(const juce::Component& c) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : typeid(c).name();
    std::free(demangled);
    return name;
}

// Whether a child's own children are listed too.
using ListsInside = std::function<bool(const juce::Component&)>;

// One line per descendant, depth first in child order: its path of child numbers, type, name and bounds.
inline void listChildren(const juce::Component& parent, const std::string& path, const ListsInside& inside,
                         std::ostringstream& out) {
    for (int i = 0; i < parent.getNumChildComponents(); ++i) {
        const juce::Component& c = *parent.getChildComponent(i);
        const std::string at = path.empty() ? std::to_string(i) : path + "." + std::to_string(i);
        const juce::Rectangle<int> b = c.getBounds();
        out << at << ' ' << typeName(c) << " '" << c.getName().toStdString() << "' " << b.getX() << ' ' << b.getY()
            << ' ' << b.getWidth() << ' ' << b.getHeight() << '\n';
        if (!inside || inside(c)) listChildren(c, at, inside, out);
    }
}

inline std::string sectionOf(const std::string& title, const juce::Component& panel,
                             const ListsInside& inside = {}) {
    std::ostringstream out;
    out << "## " << title << ' ' << panel.getWidth() << 'x' << panel.getHeight() << '\n';
    listChildren(panel, "", inside, out);
    return out.str();
}

// The sections of a kept list, by title line.
inline std::map<std::string, std::string> sectionsOf(const std::string& text) {
    std::map<std::string, std::string> sections;
    std::istringstream in(text);
    std::string line, title;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) title = line;
        if (!title.empty()) sections[title] += line + "\n";
    }
    return sections;
}

// Every section as the golden file keeps it; with CORVEX_WRITE_PANEL_BOUNDS set, the file is written first.
inline void expectSectionsAsKept(const std::vector<std::string>& sections, const char* goldenPath) {
    const juce::File golden(goldenPath);
    if (juce::SystemStats::getEnvironmentVariable("CORVEX_WRITE_PANEL_BOUNDS", {}).isNotEmpty()) {
        std::string all;
        for (const std::string& s : sections) all += s;
        ASSERT_TRUE(golden.replaceWithText(all, false, false, "\n"));
    }
    ASSERT_TRUE(golden.existsAsFile()) << goldenPath;
    const std::map<std::string, std::string> kept = sectionsOf(golden.loadFileAsString().toStdString());
    ASSERT_EQ(kept.size(), sections.size());
    for (const std::string& s : sections) {
        const std::string title = s.substr(0, s.find('\n'));
        const auto it = kept.find(title);
        ASSERT_NE(it, kept.end()) << title;
        if (it->second == s) continue;
        // The first line that differs says more than the whole section.
        std::istringstream now(s), before(it->second);
        std::string a, b;
        while (std::getline(now, a) && std::getline(before, b) && a == b) {}
        ADD_FAILURE() << title << "\n  now:  " << a << "\n  kept: " << b;
    }
}

} // namespace corvex::testing
