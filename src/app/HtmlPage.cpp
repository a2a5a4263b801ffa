/*
 * Builds a complete HTML page in memory, with its style sheet and charts inline, so it needs no
 * other files. Each call for a heading, table or chart appends markup to body_, so sections appear
 * in the order of the calls. Html wraps that body in the page frame, and Write saves the result.
 * Text from callers goes through Escape at the moment it is added, so body_ holds finished markup
 * and is not escaped again.
 */
#include "app/HtmlPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace wob {
namespace {

const char* const kColours[] = {"#2f7ed8", "#f28f43", "#5cb85c", "#d9534f", "#8e6bbf"};
// Must match the length of kColours. Indexes are taken modulo this, so a sixth series gets the
// first colour again.
constexpr int kColourCount = 5;

constexpr const char* kStyle =
    "body{font:15px/1.4 system-ui,sans-serif;margin:24px auto;max-width:1100px;color:#222;"
    "padding:0 16px}h1{font-size:24px}h2{font-size:18px;margin-top:32px}"
    "table{border-collapse:collapse;margin:8px 0}td,th{padding:3px 10px;text-align:right;"
    "border-bottom:1px solid #ddd}th{background:#f4f4f4}td:first-child,th:first-child{"
    "text-align:left}svg{display:block;margin:8px 0}svg text{font:12px system-ui,sans-serif;"
    "fill:#333}.legend span{display:inline-block;width:12px;height:12px;margin:0 4px 0 12px;"
    "vertical-align:middle}";

std::string Number(double v) {
  char buf[32];
  // Four significant digits: 1234567 prints as 1.235e+06, and 2.5 stays 2.5.
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

// A round step for an axis that reaches `top` in about four steps.
double AxisStep(double top) {
  // A chart with no positive value still gets an axis, and raw is above 0 for the loops below.
  if (top <= 0) return 1;
  const double raw = top / 4;
  // The power of ten at or below raw, by whole powers (exact up to 10^22) and one division
  // for those below 1, so that raw = 0.001 finds 0.001 and not 0.0001.
  double magnitude = 1;
  if (raw >= 1) {
    while (magnitude * 10 <= raw) magnitude *= 10;
  } else {
    // For top = 0.12, raw is 0.03; inverse grows to 100, where 0.03 * 100 reaches 1, and magnitude
    // becomes 0.01.
    double inverse = 1;
    while (raw * inverse < 1) inverse *= 10;
    magnitude = 1 / inverse;
  }
  // Picks the first round step not below raw. For top = 70, raw is 17.5 and magnitude 10, so 10 is
  // too small and the step is 20.
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= m * magnitude) return m * magnitude;
  }
  // Reached only if rounding has left raw just above ten times the magnitude.
  return 10 * magnitude;
}

std::string Legend(const std::vector<HtmlPage::Series>& series) {
  // A single series needs no key.
  if (series.size() < 2) return {};
  std::string out = "<div class=\"legend\">";
  for (size_t i = 0; i < series.size(); ++i) {
    // Uses the same colour index as the bars in BarChart; the two must stay alike for the key to
    // be right.
    out += "<span style=\"background:" + std::string(kColours[i % kColourCount]) + "\"></span>" +
           HtmlPage::Escape(series[i].name);
  }
  return out + "</div>\n";
}

}  // namespace

HtmlPage::HtmlPage(std::string title) : title_(std::move(title)) {}

// Works on one character at a time, so the ampersands it writes are not escaped again. Single
// quotes pass unchanged, so the result fits element text and double-quoted attributes only.
std::string HtmlPage::Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void HtmlPage::Heading(const std::string& text) {
  body_ += "<h2>" + Escape(text) + "</h2>\n";
}

void HtmlPage::Paragraph(const std::string& text) {
  body_ += "<p>" + Escape(text) + "</p>\n";
}

// Cells are written as given, and a row shorter or longer than the header is not padded or cut.
void HtmlPage::Table(const std::vector<std::string>& header,
                     const std::vector<std::vector<std::string>>& rows) {
  body_ += "<table><tr>";
  for (const std::string& h : header) body_ += "<th>" + Escape(h) + "</th>";
  body_ += "</tr>\n";
  for (const auto& row : rows) {
    body_ += "<tr>";
    for (const std::string& cell : row) body_ += "<td>" + Escape(cell) + "</td>";
    body_ += "</tr>\n";
  }
  body_ += "</table>\n";
}

void HtmlPage::BarChart(const std::string& title, const std::vector<std::string>& labels,
                        const std::vector<Series>& series, const std::string& unit) {
  constexpr double kLeft = 56, kTop = 24, kHeight = 180, kBottom = 28;
  // Shares 720 pixels among the labels within limits: 24 labels get 30 each, 10 get 60 and not 72,
  // and 100 get 14, which makes the chart wider. The inner max avoids dividing by zero.
  const double group = std::clamp(720.0 / std::max<size_t>(labels.size(), 1), 14.0, 60.0);
  const double width = kLeft + group * static_cast<double>(labels.size()) + 12;
  double top = 0;
  for (const Series& s : series) {
    for (double v : s.values) top = std::max(top, v);
  }
  const double step = AxisStep(top);
  // Rounds the axis up to whole steps: a top of 70 with step 20 gives 80. It is at least one step,
  // so y never divides by zero.
  const double axisTop = std::max(step, std::ceil(top / step) * step);
  // SVG counts downwards, so 0 lies at 204 and axisTop at 24.
  const auto y = [&](double v) { return kTop + kHeight * (1 - v / axisTop); };

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
      << kTop + kHeight + kBottom << "\" role=\"img\" aria-label=\"" << Escape(title) << "\">";
  // The half step of slack keeps the last grid line when repeated adding overshoots slightly.
  for (double v = 0; v <= axisTop + step / 2; v += step) {
    svg << "<line x1=\"" << kLeft << "\" x2=\"" << width - 8 << "\" y1=\"" << y(v) << "\" y2=\""
        << y(v) << "\" stroke=\"#e4e4e4\"/><text x=\"" << kLeft - 6 << "\" y=\"" << y(v) + 4
        << "\" text-anchor=\"end\">" << Number(v) << "</text>";
  }
  // Four pixels of each group stay free as a gap, so a group of 60 with two series has bars of 28.
  const double bar = (group - 4) / static_cast<double>(std::max<size_t>(series.size(), 1));
  for (size_t i = 0; i < labels.size(); ++i) {
    const double x0 = kLeft + group * static_cast<double>(i) + 2;
    for (size_t k = 0; k < series.size(); ++k) {
      // A series may be shorter than the labels, and a negative value also means no bar. Zero
      // gives a bar of no height.
      if (i >= series[k].values.size() || series[k].values[i] < 0) continue;
      const double v = series[k].values[i];
      svg << "<rect x=\"" << x0 + bar * static_cast<double>(k) << "\" y=\"" << y(v) << "\" width=\""
          << std::max(bar - 1, 1.0) << "\" height=\"" << kTop + kHeight - y(v) << "\" fill=\""
          << kColours[k % kColourCount] << "\"><title>"
          << Escape(labels[i] + " " + series[k].name + ": " + Number(v) + " " + unit)
          << "</title></rect>";
    }
    svg << "<text x=\"" << x0 + (group - 4) / 2 << "\" y=\"" << kTop + kHeight + 16
        << "\" text-anchor=\"middle\">" << Escape(labels[i]) << "</text>";
  }
  svg << "<text x=\"4\" y=\"12\">" << Escape(unit) << "</text></svg>\n";
  body_ += "<h3>" + Escape(title) + "</h3>\n" + Legend(series) + svg.str();
}

void HtmlPage::StripMap(const std::string& title, const std::string& startLabel,
                        const std::string& endLabel, const std::vector<Strip>& strips) {
  constexpr double kLeft = 90, kRight = 60, kRow = 22, kWidth = 760;
  // One row more than there are strips, for the start and end labels: three strips give 22 * 4 + 8
  // = 96.
  const double height = kRow * static_cast<double>(strips.size() + 1) + 8;
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << height
      << "\" role=\"img\" aria-label=\"" << Escape(title) << "\">";
  // 760 - 90 - 60 leaves 610 pixels, so a mark of 0.5 sits at x = 90 + 305 = 395.
  const double span = kWidth - kLeft - kRight;
  svg << "<text x=\"" << kLeft << "\" y=\"14\" text-anchor=\"middle\">" << Escape(startLabel)
      << "</text><text x=\"" << kLeft + span << "\" y=\"14\" text-anchor=\"middle\">"
      << Escape(endLabel) << "</text>";
  for (size_t i = 0; i < strips.size(); ++i) {
    const double y = kRow * static_cast<double>(i + 1) + 12;
    svg << "<text x=\"" << kLeft - 10 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
        << Escape(strips[i].label) << "</text><line x1=\"" << kLeft << "\" x2=\"" << kLeft + span
        << "\" y1=\"" << y << "\" y2=\"" << y
        << "\" stroke=\"#bbb\" stroke-width=\"3\" stroke-linecap=\"round\"/>";
    // Marks are fractions of the strip. One of 1.2 is drawn at the right end, but its tooltip
    // still says 120 %. The dots are half transparent, so places where many fall look darker.
    for (double m : strips[i].marks) {
      svg << "<circle cx=\"" << kLeft + span * std::clamp(m, 0.0, 1.0) << "\" cy=\"" << y
          << "\" r=\"5\" fill=\"#d9534f\" fill-opacity=\"0.55\"><title>"
          << Number(std::round(m * 100)) << " %</title></circle>";
    }
    // The number of marks, printed right of the strip, since overlapping dots can't be counted by
    // eye.
    svg << "<text x=\"" << kLeft + span + 10 << "\" y=\"" << y + 4 << "\">"
        << strips[i].marks.size() << "</text>";
  }
  svg << "</svg>\n";
  body_ += "<h3>" + Escape(title) + "</h3>\n" + svg.str();
}

// Leaves the page unchanged, so it can be called between additions. The title is stored raw and
// escaped here for both places.
std::string HtmlPage::Html() const {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>" +
         Escape(title_) + "</title><style>" + kStyle + "</style></head><body>\n<h1>" +
         Escape(title_) + "</h1>\n" + body_ + "</body></html>\n";
}

bool HtmlPage::Write(const std::string& path, std::string* error) const {
  std::ofstream out(path, std::ios::binary);
  out << Html();
  // Closed before the test, because buffered data may fail only when flushed. A file that could
  // not be opened fails the same test.
  out.close();
  if (!out) {
    // The caller may pass null when it doesn't want the message.
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace wob
