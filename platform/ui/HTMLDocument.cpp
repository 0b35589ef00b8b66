#include "platform/ui/HTMLDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/ui/VclColors.h"

namespace {

// Font sizes are capped so that a stray value cannot ask for a giant rendering.
constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 200;

QString Unquoted(const QString& value) {
  if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
    return value.mid(1, value.size() - 2);
  return value;
}

// text with every match of re replaced by what replace gives for it.
template <typename TReplace>
QString ReplaceEach(const QString& text, const QRegularExpression& re, TReplace&& replace) {
  QString result;
  result.reserve(text.size());
  qsizetype last = 0;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    result += text.mid(last, m.capturedStart() - last);
    last = m.capturedEnd();
    result += replace(m);
  }
  result += text.mid(last);
  return result;
}

// Rewrites the attributes of one tag (each match holds the blanks before an attribute).
QString NormalizeAttributes(const QString& tag, const QString& attributes) {
  static const QRegularExpression attributeRe(
      QStringLiteral(R"re((\s*)([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*("[^"]*"|'[^']*'|[^\s"'>]+))re"));
  const bool isFont = tag.compare(QLatin1String("font"), Qt::CaseInsensitive) == 0;
  QString extraStyle;
  QString result = ReplaceEach(attributes, attributeRe, [&](const QRegularExpressionMatch& m) {
    const QString blanks = m.captured(1);
    const QString name = m.captured(2).toLower();
    const QString value = Unquoted(m.captured(3));
    if (name == QLatin1String("color") || name == QLatin1String("bgcolor")) {
      const QColor color = VclColorToQColor(value);
      if (color.isValid())
        return blanks + name + QStringLiteral("=\"") + color.name() + QLatin1Char('"');
    } else if (isFont && name == QLatin1String("name")) {
      return blanks + QStringLiteral("face=") + m.captured(3);
    } else if (isFont && name == QLatin1String("size") && !value.startsWith(QLatin1Char('+')) &&
               !value.startsWith(QLatin1Char('-'))) {
      bool ok = false;
      const int points = value.toInt(&ok);
      if (ok) {
        extraStyle = QStringLiteral("font-size:%1pt;")
                         .arg(std::clamp(points, kMinPointSize, kMaxPointSize));
        return QString();
      }
    }
    return m.captured(0);
  });
  if (!extraStyle.isEmpty())
    result += QStringLiteral(" style=\"") + extraStyle + QLatin1Char('"');
  return result;
}

bool IsOneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The texts were written for controls whose font, bold, italic and underline tags set a
// state that lasts until its own end tag, across paragraphs and other end tags. Qt's
// parser closes them at the end of a paragraph or of an enclosing tag, so they are
// re-nested here: closed before each block tag and opened again before the next text,
// and an end tag closes its own start tag whatever was opened after it.
QString CarryInlineTags(const QString& html) {
  static const QRegularExpression tokenRe(QStringLiteral(R"re(<(/?)([A-Za-z][A-Za-z0-9]*)([^<>]*)>)re"));
  struct TOpen {
    QString Name;
    QString Tag;  // the start tag as written
  };
  std::vector<TOpen> open;
  bool written = true;  // whether the open tags stand open in the result
  QString result;
  result.reserve(html.size());
  const auto closeAll = [&] {
    if (written)
      for (auto it = open.rbegin(); it != open.rend(); ++it)
        result += QStringLiteral("</") + it->Name + QLatin1Char('>');
    written = false;
  };
  const auto reopen = [&] {
    if (!written)
      for (const TOpen& o : open)
        result += o.Tag;
    written = true;
  };
  const auto text = [&](const QString& t) {
    if (!t.trimmed().isEmpty())
      reopen();
    result += t;
  };
  // Carrying tags repeats them at every paragraph: bounded so that no text, whatever it
  // holds, grows more than a few times over.
  constexpr size_t kMaxCarried = 16;
  const qsizetype budget = html.size() * 4 + 65536;
  qsizetype last = 0;
  bool spent = false;
  auto it = tokenRe.globalMatch(html);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    if (result.size() > budget) {
      spent = true;  // the rest as written
      break;
    }
    text(html.mid(last, m.capturedStart() - last));
    last = m.capturedEnd();
    const bool end = !m.captured(1).isEmpty();
    const QString name = m.captured(2);
    if (IsOneOf(name, {"font", "b", "i", "u"})) {
      if (!end) {
        reopen();
        if (open.size() < kMaxCarried)
          open.push_back({name, m.captured(0)});
        result += m.captured(0);
        continue;
      }
      auto own = std::find_if(open.rbegin(), open.rend(),
                              [&](const TOpen& o) { return o.Name.compare(name, Qt::CaseInsensitive) == 0; });
      if (own == open.rend()) {
        result += m.captured(0);
        continue;
      }
      const size_t at = static_cast<size_t>(std::distance(own, open.rend()) - 1);
      if (written) {
        for (size_t k = open.size(); k-- > at;)
          result += QStringLiteral("</") + open[k].Name + QLatin1Char('>');
        for (size_t k = at + 1; k < open.size(); ++k)
          result += open[k].Tag;
      }
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
      continue;
    }
    if (IsOneOf(name, {"p", "div", "center", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol", "table", "tr",
                       "td", "th", "blockquote", "hr"})) {
      closeAll();
      result += m.captured(0);
      continue;
    }
    // Other tags (pictures, line breaks, links) are content of the open tags.
    if (!end && !IsOneOf(name, {"html", "body", "head"}))
      reopen();
    result += m.captured(0);
  }
  if (spent)
    result += html.mid(last);
  else
    text(html.mid(last));
  return result;
}

}  // namespace

bool IsHtmlText(const QString& text) {
  return text.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive);
}

QString NormalizeHtml(const QString& html) {
  static const QRegularExpression tagRe(QStringLiteral(R"re(<([A-Za-z][A-Za-z0-9]*)(\s[^<>]*)>)re"));
  return ReplaceEach(CarryInlineTags(html), tagRe, [](const QRegularExpressionMatch& m) {
    return QLatin1Char('<') + m.captured(1) + NormalizeAttributes(m.captured(1), m.captured(2)) +
           QLatin1Char('>');
  });
}

namespace {
// Paragraphs of the original controls stand without space between them; the texts add
// their own spacer paragraphs where they want one.
const QString kStyleSheet = QStringLiteral("p { margin-top: 0px; margin-bottom: 0px; }");
}  // namespace

THTMLDocument::THTMLDocument(QObject* parent) : QTextDocument(parent) {
  setDocumentMargin(2);
  setDefaultStyleSheet(kStyleSheet);
}

void THTMLDocument::SetImageNeeded(THTMLImageNeeded handler) {
  FImageNeeded = std::move(handler);
  SetText(FText);
}

void THTMLDocument::SetLinkColor(const QColor& Color) {
  setDefaultStyleSheet(kStyleSheet +
                       (Color.isValid() ? QStringLiteral(" a { color: %1; }").arg(Color.name()) : QString()));
  SetText(FText);
}

void THTMLDocument::SetText(const QString& text) {
  FText = text;
  if (IsHtmlText(text))
    setHtml(NormalizeHtml(text));
  else
    setPlainText(text);
}

void THTMLDocument::Paint(QPainter& painter, const QPointF& origin,
                          const QColor& textColor) const {
  painter.save();
  painter.translate(origin);
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, textColor);
  documentLayout()->draw(&painter, context);
  painter.restore();
}

QVariant THTMLDocument::loadResource(int type, const QUrl& name) {
  if (type != QTextDocument::ImageResource || !FImageNeeded)
    return {};
  const QPixmap picture = FImageNeeded(name.toString());
  if (picture.isNull())
    return {};
  return picture;
}
