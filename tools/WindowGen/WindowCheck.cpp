/*
 * Scans the XML into a flat list of start tags, then replays the child counts over that list with
 * a stack, because the nesting is told by numComponents and not by the tags. ReadWindowFile runs
 * this and fills the summary; MissingElementNames compares a filled summary with the table of
 * element names, and MissingWindows does the same for a list of window names. Problems are added
 * to the caller's list, which is not cleared.
 */
#include "tools/WindowGen/WindowCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "Manager/Interface/WindowElementNames.h"

namespace windowgen {
namespace {

// A start tag with its attribute values already unescaped. If a key is repeated, the last value
// stays.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// Makes a single pass from left to right and does not look again at what it has written, so
// "&amp;lt;" becomes "&lt;" and not "<". An '&' that starts none of the five entities is copied as
// it is.
std::string Unescape(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'},
                                                              {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool done = false;
        if (text[i] == '&')
            for (const auto& [entity, c] : kEntities) {
                const std::string e = entity;
                if (text.compare(i, e.size(), e) == 0) {
                    out += c;
                    i += e.size();
                    done = true;
                    break;
                }
            }
        if (!done) out += text[i++];
    }
    return out;
}

// The start tags of the file (declarations, comments and end tags skipped).
bool ReadTags(const std::string& xml, std::vector<Tag>* tags, std::string* problem) {
    std::size_t i = 0;
    while ((i = xml.find('<', i)) != std::string::npos) {
        // Comments must be handled before the search for '>', because they may contain that
        // character themselves.
        if (xml.compare(i, 4, "<!--") == 0) {
            const std::size_t end = xml.find("-->", i);
            if (end == std::string::npos) return *problem = "a comment is not closed", false;
            i = end + 3;
            continue;
        }
        // The first '>' ends the tag, even one inside a value. This relies on values being written
        // with "&gt;", as Escape in WindowRecipe.cpp does.
        const std::size_t end = xml.find('>', i);
        if (end == std::string::npos) return *problem = "a tag is not closed", false;
        if (xml[i + 1] == '?' || xml[i + 1] == '/' || xml[i + 1] == '!') {
            i = end + 1;
            continue;
        }
        Tag tag;
        std::size_t p = i + 1;
        while (p < end && !std::isspace(static_cast<unsigned char>(xml[p])) && xml[p] != '/') tag.name += xml[p++];
        for (;;) {
            while (p < end && (std::isspace(static_cast<unsigned char>(xml[p])) || xml[p] == '/')) ++p;
            if (p >= end) break;
            const std::size_t equals = xml.find('=', p);
            if (equals == std::string::npos || equals > end || xml[equals + 1] != '"')
                return *problem = "a malformed attribute in <" + tag.name + ">", false;
            const std::string key = xml.substr(p, equals - p);
            const std::size_t close = xml.find('"', equals + 2);
            if (close == std::string::npos || close > end) return *problem = "an attribute is not closed", false;
            // The value starts two characters after '=', past the opening quote. In name="ab" the
            // '=' is at 4 and the closing quote at 8, so 8 - 4 - 2 = 2 characters are taken from
            // position 6.
            tag.attributes[key] = Unescape(xml.substr(equals + 2, close - equals - 2));
            p = close + 1;
        }
        tags->push_back(std::move(tag));
        i = end + 1;
    }
    return true;
}

}  // namespace

bool ReadWindowFile(const std::string& xml, WindowFileSummary* summary, std::vector<std::string>* problems) {
    std::vector<Tag> tags;
    std::string problem;
    if (!ReadTags(xml, &tags, &problem)) {
        problems->push_back(problem);
        return false;
    }
    // The caller's list may already hold entries; success means that this call added none.
    const std::size_t before = problems->size();
    std::vector<int> remaining;  // the open containers' children still to come
    bool windowSeen = false;
    for (const Tag& tag : tags) {
        if (tag.name == "window_data") {
            if (windowSeen) problems->push_back("a second window_data");
            windowSeen = true;
            const auto name = tag.attributes.find("name");
            if (name == tag.attributes.end()) problems->push_back("window_data has no name");
            else summary->window = name->second;
            // The window states no child count, so it gets a budget of 1000, the same limit that
            // EmitWindow enforces for direct elements.
            remaining.push_back(1000);
            continue;
        }
        if (tag.name != "composed_data" && tag.name != "component_data") continue;
        if (!windowSeen) {
            problems->push_back(tag.name + " before window_data");
            continue;
        }
        const auto type = tag.attributes.find("type");
        const int code = type == tag.attributes.end() ? -1 : std::atoi(type->second.c_str());
        const auto name = tag.attributes.find("name");
        // Recorded before the skip below, so an element that counts for nothing still provides its
        // name. An unnamed element leaves an empty string.
        summary->elementNames.push_back(name == tag.attributes.end() ? std::string() : name->second);
        if (tag.name == "component_data" && code == 1) continue;  // counts for nothing
        int children = 0;
        if (tag.name == "composed_data") {
            const auto count = tag.attributes.find("numComponents");
            // A container with no count gets -1 and, like one with 0, is treated as finished at
            // once.
            children = count == tag.attributes.end() ? -1 : std::atoi(count->second.c_str());
        }
        if (children > 0) {
            remaining.push_back(children);
            continue;
        }
        // The child count step: a finished container counts as one child of its own parent.
        while (!remaining.empty()) {
            // With a stack of 1000, 2 the first leaf makes the top 1 and stops. The second makes
            // it 0, so the container is popped and the loop goes on to count it for the window:
            // 1000 becomes 999.
            if (--remaining.back() >= 1) break;
            remaining.pop_back();
        }
    }
    if (!windowSeen) problems->push_back("no window_data");
    // One entry left is the window's own budget, which need not be used up. More than one means
    // that a container below it still waits for children.
    if (remaining.size() > 1) problems->push_back("a container's elements are missing at the end of the file");
    return problems->size() == before;
}

std::vector<std::string> MissingElementNames(const WindowFileSummary& summary) {
    std::vector<std::string> missing;
    const windowelements::WindowElementNames* entry = windowelements::FindWindowElementNames(summary.window);
    if (!entry) return missing;
    const std::set<std::string> present(summary.elementNames.begin(), summary.elementNames.end());
    for (const std::string_view name : entry->elements)
        if (!present.count(std::string(name))) missing.emplace_back(name);
    return missing;
}

// The result follows the order of the table, not that of the argument.
std::vector<std::string> MissingWindows(const std::vector<std::string>& windows) {
    std::vector<std::string> missing;
    for (const windowelements::WindowElementNames& entry : windowelements::kWindowElementNames)
        if (std::find(windows.begin(), windows.end(), entry.window) == windows.end())
            missing.emplace_back(entry.window);
    return missing;
}

}  // namespace windowgen
