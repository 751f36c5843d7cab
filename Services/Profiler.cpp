/*
 * Turns profiler results into fixed-width text rows and sends them either to the application log
 * or, through a caller-supplied draw function, to the screen. Both handlers build their rows with
 * FormatProfileRow, so the columns match. A report is BeginOutput, one Output per row, then
 * EndOutput; the screen handler keeps a cursor between these calls, which BeginOutput resets.
 */
#include "Services/Profiler.h"

#include <cmath>
#include <cstdio>

#include "Services/Log.h"

namespace {

// "iii.ddd": the integer part and three decimals, both truncated and zero-padded.
std::string Percentage(float value) {
    // The negated comparison also catches NaN, which compares false with everything and so becomes
    // 0.
    if (!(std::fabs(value) < 2e9f)) value = 0.0f;  // percentages; never overflow the conversion
    const int integerPart = static_cast<int>(value);
    // For 7.0625 the integer part is 7 and the rest gives 62.5, cut to 62: "007.062".
    const int decimals = static_cast<int>(std::fabs((value - static_cast<float>(integerPart)) * 1000.0f));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%03d.%03d", integerPart, decimals % 1000);
    return buffer;
}

}  // namespace

std::string FormatProfileRow(float totalPercent, float selfPercent, int calls, const char* name, int depth) {
    const std::string total = Percentage(totalPercent);
    const std::string self = Percentage(selfPercent);
    char callsText[32];
    std::snprintf(callsText, sizeof callsText, "%03d", calls);
    // One space per nesting level; a negative depth counts as 0, as the cast would otherwise give
    // a huge length.
    std::string indented(depth > 0 ? static_cast<std::size_t>(depth) : 0u, ' ');
    indented += name ? name : "";
    return "  " + total + "   " + self + "   " + callsText + "   " + indented + "  ";
}

void CProfileLogHandler::BeginOutput() {
    C_Log* log = C_Log::GetInstancePtr();
    log->LogNormal(LOG_OUT_FILE, "\n");
    log->LogNormal(LOG_OUT_FILE, "------ Profiling system results ------");
    // LogNormal takes a printf format, hence the doubled percent signs.
    log->LogNormal(LOG_OUT_FILE, "  Total%%     Self%%   Calls#    Name  ");
    log->LogNormal(LOG_OUT_FILE, "--------------------------------------");
}

void CProfileLogHandler::Output(float totalPercent, float selfPercent, int calls, const char* name, int depth) {
    // The row goes in as an argument, so a percent sign in a name is not read as a format.
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s",
                                       FormatProfileRow(totalPercent, selfPercent, calls, name, depth).c_str());
}

void CProfileLogHandler::EndOutput() { C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "\n"); }

CScreenProfileOutputHandler::CScreenProfileOutputHandler(float startX, float startY, float lineHeight,
                                                         std::uint32_t colour, DrawLine draw)
    : m_startX(startX),
      m_startY(startY),
      m_lineHeight(lineHeight),
      m_colour(colour),
      m_currentX(startX),
      m_currentY(startY),
      m_draw(std::move(draw)) {}

void CScreenProfileOutputHandler::Line(const std::string& text) {
    // The alpha byte is forced to opaque. The cursor moves down even when no draw function is set.
    if (m_draw) m_draw(m_currentX, m_currentY, m_colour | 0xFF000000u, text);
    m_currentY += m_lineHeight;
}

void CScreenProfileOutputHandler::BeginOutput() {
    m_currentX = m_startX;
    // With start 10 and line height 12, the title is drawn at 22 and the first row at 58.
    m_currentY = m_startY + m_lineHeight;
    Line("------ Profiling system results ------");
    Line("  Total%     Self%   Calls#    Name ");
    Line("--------------------------------------");
}

void CScreenProfileOutputHandler::Output(float totalPercent, float selfPercent, int calls, const char* name,
                                         int depth) {
    std::string row = FormatProfileRow(totalPercent, selfPercent, calls, name, depth);
    // The numbers come first, so an overlong row loses the end of its name.
    if (row.size() > 255) row.resize(255);
    Line(row);
}

void CScreenProfileOutputHandler::EndOutput() { Line("--------------------------------------"); }

void ReportProfile(IProfileOutputHandler* /*handler*/) {}
