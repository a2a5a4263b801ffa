#pragma once

#include <string>
#include <vector>

namespace wob {

// One self-contained report page: a style sheet, tables and inline SVG charts, nothing
// fetched. Text is escaped as it is added.
class HtmlPage {
 public:
  struct Series {
    std::string name;
    std::vector<double> values;  // one per label; a negative value draws no bar
  };
  struct Strip {
    std::string label;
    std::vector<double> marks;  // positions along the strip, 0 (start) to 1 (end)
  };

  explicit HtmlPage(std::string title);

  void Heading(const std::string& text);
  void Paragraph(const std::string& text);
  void Table(const std::vector<std::string>& header,
             const std::vector<std::vector<std::string>>& rows);
  // Bars per label, one colour per series, with a value axis in `unit`.
  void BarChart(const std::string& title, const std::vector<std::string>& labels,
                const std::vector<Series>& series, const std::string& unit);
  // One horizontal line per strip with a dot at each mark: where along a course things happened.
  void StripMap(const std::string& title, const std::string& startLabel,
                const std::string& endLabel, const std::vector<Strip>& strips);

  std::string Html() const;
  // Writes the page; false with `error` set when the file cannot be written.
  bool Write(const std::string& path, std::string* error) const;

  static std::string Escape(const std::string& text);

 private:
  std::string title_;
  std::string body_;
};

}  // namespace wob
