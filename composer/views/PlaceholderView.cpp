// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/PlaceholderView.h"

#include "composer/app/ZintroApp.h"
#include "composer/views/Commands.h"
#include "message/document/ErrorReporting.h"
#include "message/document/MMSController.h"
#include "message/smil/SmilBody.h"

#include <QFileDialog>
#include <QPainter>

namespace {

constexpr int kDialogColour = 3;
constexpr int kTextColour = 1;
constexpr std::uint32_t kFileFilter = 61362;
constexpr std::uint32_t kFileFilterFirst = 61363;
constexpr std::uint32_t kMessageExtension = 61247;
constexpr std::uint32_t kPageCount = 61464;

QColor colourOf(std::uint32_t colour, QColor fallback)
{
    // Values from kNoColor up carry no colour, so the widget's palette stands in.
    if (colour >= CColorLoader::kNoColor)
        return fallback;
    // The lowest byte is red, then green, then blue: 0x336699 gives red 153, green 102 and blue
    // 51.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// "Description (*.a;*.b)|*.a;*.b|...|" as Qt's "Description (*.a *.b);;...": Qt reads the
// patterns from the description's parentheses.
QString qtFilter(const QString& filter)
{
    // Skipping empty parts drops the one after the closing bar. Descriptions then sit at the even
    // positions and patterns at the odd ones, so each description needs a pattern that is not
    // empty.
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        filters << QString(parts[i]).replace(u';', u' ');
    return filters.join(QStringLiteral(";;"));
}

} // namespace

PlaceholderView::PlaceholderView(CZintroApp& app, CMMSController& document) : m_app(app), m_document(document)
{
    setObjectName(QStringLiteral("MainView"));
    setMinimumSize(200, 150);
}

void PlaceholderView::OnUpdate(UpdateHint)
{
    // The hint can be ignored because paintEvent reads the title and the page count afresh from
    // the document.
    update();
}

bool PlaceholderView::OnCommand(unsigned id)
{
    switch (id) {
    case cmd::kFileOpen: OnFileOpen(); return true;
    // A document without a path has never been given a file name, so a plain save asks for one as
    // Save As does.
    case cmd::kFileSave: OnFileSave(m_document.GetPathName().isEmpty()); return true;
    case cmd::kFileSaveAs: OnFileSave(true); return true;
    default: return false;
    }
}

std::optional<bool> PlaceholderView::IsCommandEnabled(unsigned) const
{
    return std::nullopt;
}

QString PlaceholderView::filter() const
{
    return qtFilter(m_app.text(kFileFilterFirst) + m_app.text(kFileFilter) + u'|');
}

void PlaceholderView::OnFileOpen()
{
    // Asked before the file dialog; a false result leaves the current message open and shows no
    // dialog.
    if (!m_document.SaveModified())
        return;
    // When askPath is set it takes the place of the dialog; its first argument is false for
    // opening and true for saving.
    const QString path = askPath ? askPath(false, filter(), QString())
                                 : QFileDialog::getOpenFileName(window(), QString(), QString(), filter());
    if (!path.isEmpty())
        m_document.OpenMessage(path, false);
}

void PlaceholderView::OnFileSave(bool askForPath)
{
    QString path = m_document.GetPathName();
    if (askForPath) {
        const QString proposed = m_document.GetTitle() + m_app.text(kMessageExtension);
        path = askPath ? askPath(true, filter(), proposed)
                       : QFileDialog::getSaveFileName(window(), QString(), proposed, filter());
    }
    // An empty path means that the dialog was cancelled, and nothing is written.
    if (!path.isEmpty())
        m_document.OnSaveDocument(path);
}

void PlaceholderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colourOf(m_app.GetColor(kDialogColour), palette().window().color()));
    painter.setPen(colourOf(m_app.GetColor(kTextColour), palette().windowText().color()));
    QFont large = font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    painter.setFont(large);
    // The title fills the upper half and is aligned to its bottom, the page count starts 8 pixels
    // below the middle. At a height of 150 the title ends above 75 and the count begins at 83;
    // long texts wrap within the 16 pixel margins.
    const QRect upper = rect().adjusted(16, 0, -16, -rect().height() / 2);
    painter.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, m_document.GetTitle());
    painter.setFont(font());
    // Without a body the count shows as 0.
    const int pages = m_document.GetBody() ? m_document.GetBody()->GetCount() : 0;
    const QRect lower = rect().adjusted(16, rect().height() / 2 + 8, -16, 0);
    painter.drawText(lower, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     formatWithName(m_app.text(kPageCount), QString::number(pages)));
}
