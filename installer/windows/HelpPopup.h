// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"
#include "installer/windows/WindowMessage.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>

class CSkinButton;
class CSkinImage;

// Posted to the page when its help popup was closed.
inline constexpr int UM_HELP_CLOSED = wm::User + 600;

// The help panel of a page: a heading and up to two links to online help (user guide, FAQ),
// opened in the browser on a click, and a Close button that hides the panel. The panel is
// a popup owned by the page, created hidden at the page's position + (56, 273) and sized to
// its skin image. UI thread only.
class CHelpPopup : public CWindow {
public:
    static constexpr int kCloseId = 103;
    static constexpr QPoint kOffset{56, 273};

    enum class Link { None, UserGuide, Faq };

    // `page` must have its window and outlive the popup.
    explicit CHelpPopup(CWindow* page);
    ~CHelpPopup() override;

    // Empty targets leave their link out.
    void SetLinks(const QString& userGuide, const QString& faq);
    // Moves the popup to (x, y) + kOffset (screen coordinates) when its image exists.
    void MoveRelative(int x, int y);
    // The link under a client point; a link counts only once it has a target and was drawn.
    Link LinkAt(QPoint point) const;

    bool WindowProc(QEvent* event) override;

private:
    struct LinkLine {
        QRect rect;
        int length = 0;
    };

    void paint();
    void openLink(Link link) const;
    static bool hits(const LinkLine& line, const QString& target, QPoint point);

    CWindow* m_page;
    CSkinImage* m_image = nullptr;
    QFont m_font;
    QFont m_linkFont;
    QString m_userGuide;
    QString m_faq;
    LinkLine m_userGuideLine;
    LinkLine m_faqLine;
    std::unique_ptr<CSkinButton> m_close;
};
