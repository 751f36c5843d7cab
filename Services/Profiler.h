// Named profiler scopes and the report handlers. The scopes measure nothing; the report format
// is kept so that a measuring profiler can feed the same handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CProfileScope {
public:
    explicit CProfileScope(const char* /*name*/) {}
    ~CProfileScope() = default;
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;
};

class IProfileOutputHandler {
public:
    virtual ~IProfileOutputHandler() = default;
    virtual void BeginOutput() = 0;
    virtual void Output(float totalPercent, float selfPercent, int calls, const char* name, int depth) = 0;
    virtual void EndOutput() = 0;
};

// One report row: "  <total>   <self>   <calls>   <indented name>  ".
std::string FormatProfileRow(float totalPercent, float selfPercent, int calls, const char* name, int depth);

class CProfileLogHandler : public IProfileOutputHandler {
public:
    void BeginOutput() override;
    void Output(float totalPercent, float selfPercent, int calls, const char* name, int depth) override;
    void EndOutput() override;
};

class CScreenProfileOutputHandler : public IProfileOutputHandler {
public:
    // Draws one line of text at (x, y) in the colour; the debug overlay hands in the renderer's text output.
    using DrawLine = std::function<void(float x, float y, std::uint32_t argb, const std::string& text)>;

    CScreenProfileOutputHandler(float startX, float startY, float lineHeight, std::uint32_t colour, DrawLine draw);
    void BeginOutput() override;
    void Output(float totalPercent, float selfPercent, int calls, const char* name, int depth) override;
    void EndOutput() override;

    float GetCurrentX() const { return m_currentX; }
    float GetCurrentY() const { return m_currentY; }

private:
    void Line(const std::string& text);

    float m_startX;
    float m_startY;
    float m_lineHeight;
    std::uint32_t m_colour;
    float m_currentX;
    float m_currentY;
    DrawLine m_draw;
};

// The report step: there are no measured rows, so no handler operation runs.
void ReportProfile(IProfileOutputHandler* handler);
