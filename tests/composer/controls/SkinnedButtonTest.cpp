// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/SkinnedButton.h"

#include "composer/controls/DlgFrame.h"
#include "platform/resources/ResourceChain.h"
#include "platform/suite/BitmapButton.h"
#include "tests/platform/suite/SuiteFixture.h"
#include "tests/support/TestPaths.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kShippedButtonHeight = 24;

class SkinnedButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_chain.append(&suitetest::shippedModule(QStringLiteral("Resource/Standard.rsc")));
        m_dialog.resize(240, 120);
    }

    QPushButton* addButton(int id, const QString& text, const QRect& rect)
    {
        auto* button = new QPushButton(text, &m_dialog);
        button->setProperty("controlId", id);
        button->setGeometry(rect);
        return button;
    }

    ResourceChain m_chain;
    QWidget m_dialog;
};

// A dialog that paints the skin band and fills the rest with its background colour.
class SkinnedDialog : public QWidget {
public:
    explicit SkinnedDialog(const ResourceChain& resources) : m_frame(false, 0xF0E8E0)
    {
        m_frame.LoadSkin(resources);
    }
    CDlgFrame& frame() { return m_frame; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRect client = rect();
        m_frame.DrawFrame(painter, client);
        m_frame.AdjustClientRect(&client);
        painter.fillRect(client, QColor(0xE0, 0xE8, 0xF0));
    }

private:
    CDlgFrame m_frame;
};

} // namespace

TEST_F(SkinnedButtonTest, ReplacedButtonKeepsPlaceAndWidthTakesSkinHeightAndId)
{
    QPushButton* original = addButton(kOk, QStringLiteral("OK"), QRect(20, 30, 75, 40));
    m_dialog.show();
    const auto skinned = ReplaceDialogButton(&m_dialog, kOk, QString(), m_chain);
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->geometry(), QRect(20, 30, 75, kShippedButtonHeight));
    EXPECT_EQ(skinned->id(), kOk);
    EXPECT_EQ(skinned->text(), QStringLiteral("OK"));
    EXPECT_EQ(skinned->parentWidget(), &m_dialog);
    EXPECT_TRUE(original->isHidden());
    EXPECT_EQ(original->parentWidget(), &m_dialog);
    EXPECT_EQ(original->property("controlId").toInt(), kOk);
}

TEST_F(SkinnedButtonTest, GivenTextWinsAndLongTextIsCut)
{
    addButton(kOk, QStringLiteral("OK"), QRect(0, 0, 60, 20));
    addButton(kCancel, QString(300, QLatin1Char('x')), QRect(0, 30, 60, 20));
    EXPECT_EQ(ReplaceDialogButton(&m_dialog, kOk, QStringLiteral("Send"), m_chain)->text(),
              QStringLiteral("Send"));
    EXPECT_EQ(ReplaceDialogButton(&m_dialog, kCancel, QString(), m_chain)->text().size(), 259);
}

TEST_F(SkinnedButtonTest, MissingControlLeavesTheDialogUntouched)
{
    QPushButton* original = addButton(kOk, QStringLiteral("OK"), QRect(0, 0, 60, 20));
    const auto childrenBefore = m_dialog.children().size();
    EXPECT_EQ(ReplaceDialogButton(&m_dialog, kCancel, QString(), m_chain), nullptr);
    EXPECT_EQ(ReplaceDialogButton(nullptr, kOk, QString(), m_chain), nullptr);
    EXPECT_EQ(m_dialog.children().size(), childrenBefore);
    EXPECT_FALSE(original->isHidden());
}

TEST_F(SkinnedButtonTest, FailingCreateStillGivesTheButton)
{
    const auto button = CreateSkinnedButton(nullptr, QRect(0, 0, 80, 5), kOk, "OK", m_chain);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), nullptr);
}

TEST_F(SkinnedButtonTest, SkinnedDialogScreenshot)
{
    SkinnedDialog dialog(m_chain);
    dialog.resize(260, 110);
    auto* label = new QLabel(QStringLiteral("Send this message to the phone?"), &dialog);
    label->setProperty("controlId", 10);
    label->setGeometry(16, 16, 220, 20);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setProperty("controlId", kOk);
    ok->setGeometry(60, 60, 80, 23);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setProperty("controlId", kCancel);
    cancel->setGeometry(150, 60, 80, 23);

    dialog.frame().GrowWindow(&dialog);
    for (int id : {10, kOk, kCancel})
        dialog.frame().MoveDlgItem(&dialog, id, 1, 1);
    EXPECT_EQ(ok->pos(), QPoint(60 + dialog.frame().leftThickness(), 60 + dialog.frame().topThickness()));
    std::vector<std::unique_ptr<CKBitmapButton>> buttons;
    for (int id : {kOk, kCancel})
        buttons.push_back(ReplaceDialogButton(&dialog, id, QString(), m_chain));
    EXPECT_EQ(buttons[0]->pos(), ok->pos());

    EXPECT_TRUE(dialog.grab().toImage().save(
        testsupport::outputPath(QStringLiteral("composer/controls/skinned-dialog.png"))));
}
