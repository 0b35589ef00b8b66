#include "platform/ui/HTMLDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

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

}  // namespace

bool IsHtmlText(const QString& text) {
  return text.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive);
}

QString NormalizeHtml(const QString& html) {
  static const QRegularExpression tagRe(QStringLiteral(R"re(<([A-Za-z][A-Za-z0-9]*)(\s[^<>]*)>)re"));
  return ReplaceEach(html, tagRe, [](const QRegularExpressionMatch& m) {
    return QLatin1Char('<') + m.captured(1) + NormalizeAttributes(m.captured(1), m.captured(2)) +
           QLatin1Char('>');
  });
}

THTMLDocument::THTMLDocument(QObject* parent) : QTextDocument(parent) {
  setDocumentMargin(2);
}

void THTMLDocument::SetImageNeeded(THTMLImageNeeded handler) {
  FImageNeeded = std::move(handler);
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
