// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/OptionsSheet.h"

#include "composer/controls/KavexTabCtrl.h"
#include "composer/dialogs/AudioOptions.h"
#include "composer/dialogs/ImageOptions.h"
#include "composer/dialogs/VideoOptions.h"
#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "platform/suite/DialogBuilder.h"
#include "tests/composer/dialogs/AppFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace {

// Exercises the options sheet and its audio, image and video pages against two process-wide
// objects, the current conversion settings and the editor capability. SetUp saves both and gives
// every test default settings and class 4; TearDown puts them back. A test sets class, record and
// budget first, builds the sheet, and then lets run open it and hand it to a callback that
// inspects the pages and finishes with accept or reject. Results are read from the sheet while it
// is open and from the current settings after it has closed.
class OptionsSheetTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The settings and the class outlive a single test, so both are copied here, after the
        // base fixture is ready and before they are reset.
        m_saved = ConversionSettings::Current();
        m_savedClass = CEditorCapability::Current().GetContentClass();
        ConversionSettings::Current() = ConversionSettings();
        CEditorCapability::Current().SetContentClass(4);
    }
    void TearDown() override
    {
        // Restored before the base fixture is taken down, in the reverse order of SetUp.
        ConversionSettings::Current() = m_saved;
        CEditorCapability::Current().SetContentClass(m_savedClass);
        AppFixture::TearDown();
    }

    // Runs the sheet; `inside` sees it while it is open and decides how it ends.
    int run(COptionsSheet& sheet, const std::function<void(COptionsSheet&)>& inside)
    {
        // Queued before DoModal and run by its event loop. The callback must call accept or
        // reject, otherwise DoModal does not return.
        QTimer::singleShot(0, &sheet, [&sheet, inside] { inside(sheet); });
        return sheet.DoModal();
    }

    template <class T>
    static T* control(const QWidget& page, int id)
    {
        // The cast gives null when the control has another class than T. Callers dereference the
        // result at once, so the id and the type must match.
        return qobject_cast<T*>(DialogBuilder::control(page, id));
    }

    ConversionSettings m_saved;
    std::int32_t m_savedClass = 0;
};

} // namespace

TEST_F(OptionsSheetTest, SizeLimitsShowInKbWithinTheBudget)
{
    struct Case {
        const char* name;
        std::uint32_t budget;
        int audioKb, videoKb, maximumKb;
        bool spinEnabled;
    };
    // The defaults are 10240 and 51200 bytes, shown as 10 and 50 KB. A budget of 30 KB lowers the
    // video limit to 30 and leaves audio at 10. With 500 bytes left the maximum cannot be 0, so
    // both show 1 and the spin boxes are disabled.
    const Case cases[] = {
        {"defaults", 200 * 1024, 10, 50, 200, true},
        {"clamped to the budget", 30 * 1024, 10, 30, 30, true},
        {"less than 1 KB left", 500, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COptionsSheet sheet(COptionsSheet::kCaption, nullptr, 0);
        sheet.SetSizeLimit(c.budget);
        run(sheet, [&c](COptionsSheet& s) {
            // The casts to the shared base are needed because the elements of a braced list must
            // have one common type.
            for (SizeLimitPage* page : {static_cast<SizeLimitPage*>(s.audioPage()), static_cast<SizeLimitPage*>(s.videoPage())}) {
                ASSERT_NE(page->spin(), nullptr);
                EXPECT_EQ(page->spin()->maximum(), c.maximumKb);
                EXPECT_EQ(page->spin()->isEnabled(), c.spinEnabled);
            }
            EXPECT_EQ(s.audioPage()->spin()->value(), c.audioKb);
            EXPECT_EQ(s.videoPage()->spin()->value(), c.videoKb);
            s.reject();
        });
        EXPECT_EQ(sheet.windowTitle(), m_app->text(61280));
    }
}

TEST_F(OptionsSheetTest, AcceptedSheetWritesTheRecordInBytesAndCancelKeepsIt)
{
    // Deliberately not a multiple of 1024, so that a rewrite by the sheet can be seen in the
    // value.
    ConversionSettings::Current().audSizeLimit = 10000;
    ConversionSettings::Current().vidResIndex = 0;
    COptionsSheet cancelled(COptionsSheet::kCaption, nullptr, 0);
    cancelled.SetSizeLimit(100 * 1024);
    EXPECT_EQ(run(cancelled, [](COptionsSheet& s) {
                  // A change made before the cancel, so the checks below prove that an edited page
                  // is dropped, not merely that an untouched one stores nothing.
                  control<QCheckBox>(*s.audioPage(), CAudioOptions::kUseCurrent)->setChecked(true);
                  s.reject();
              }),
              QDialog::Rejected);
    EXPECT_EQ(ConversionSettings::Current().audSizeLimit, 10000);
    EXPECT_EQ(ConversionSettings::Current().audUseCurrent, 0);

    COptionsSheet sheet(COptionsSheet::kCaption, nullptr, 0);
    sheet.SetSizeLimit(100 * 1024);
    EXPECT_EQ(run(sheet, [](COptionsSheet& s) {
                  // The stored video index 0 must appear as the small size; after accept it gives
                  // 128 x 96.
                  EXPECT_TRUE(control<QRadioButton>(*s.videoPage(), CVideoOptions::kSmall)->isChecked());
                  control<QCheckBox>(*s.audioPage(), CAudioOptions::kUseCurrent)->setChecked(true);
                  control<QSlider>(*s.imagePage(), CImageOptions::kQuality)->setValue(40);
                  // The text field has to follow the slider while the sheet is open, before
                  // anything is stored.
                  EXPECT_EQ(control<QLineEdit>(*s.imagePage(), CImageOptions::kQualityValue)->text(), u"40");
                  s.accept();
              }),
              QDialog::Accepted);
    const ConversionSettings& after = ConversionSettings::Current();
    // 10000 / 1024 is 9 after rounding down, and 9 * 1024 is 9216. Accepting therefore changes a
    // limit the user did not touch, while the cancelled sheet above left it at 10000.
    EXPECT_EQ(after.audSizeLimit, 9216) << "10000 bytes show as 9 KB";
    EXPECT_EQ(after.audUseCurrent, 1);
    EXPECT_EQ(after.imgCompression, 40);
    EXPECT_EQ(after.vidResIndex, 0);
    // The sizes are derived along with the indices on accept, so code reading the record needs no
    // second lookup.
    EXPECT_EQ(after.videoSize, QSize(128, 96));
    EXPECT_EQ(after.imageTarget, QSize(160, 120));
}

TEST_F(OptionsSheetTest, ImagePageFollowsTheContentClass)
{
    struct Case {
        std::int32_t contentClass;
        int entries;
        bool shrinkEnabled;
        bool qualityEnabled;
    };
    // Without a class all 7 sizes are offered and shrinking is possible. Classes 1 and 2 offer 1
    // and 3 sizes with shrinking disabled, and class 0 disables the quality slider as well.
    const Case cases[] = {{1, 1, false, true}, {kNoContentClass, 7, true, true}, {2, 3, false, true}, {0, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentClass);
        CEditorCapability::Current().SetContentClass(c.contentClass);
        ConversionSettings::Current().imgTargetIndex = 9; // beyond every list: the last entry
        COptionsSheet sheet(COptionsSheet::kCaption, nullptr, 0);
        // The flags stand for audio, image and video, so the image page is the sole one and its
        // tab has index 0.
        sheet.SetPages(false, true, false);
        run(sheet, [&c](COptionsSheet& s) {
            ASSERT_EQ(s.pageCount(), 1);
            auto* combo = control<QComboBox>(*s.imagePage(), CImageOptions::kResolutions);
            EXPECT_EQ(combo->count(), c.entries);
            // Index 9 is clamped to each list: 6 of 7 entries, 2 of 3, or 0 where there is one.
            EXPECT_EQ(combo->currentIndex(), c.entries - 1);
            EXPECT_EQ(combo->itemText(0), u"160 x 120");
            EXPECT_EQ(control<QCheckBox>(*s.imagePage(), CImageOptions::kShrink)->isEnabled(), c.shrinkEnabled);
            EXPECT_EQ(control<QSlider>(*s.imagePage(), CImageOptions::kQuality)->isEnabled(), c.qualityEnabled);
            EXPECT_EQ(s.GetTabCtrl()->tabText(0), u"Image");
            s.reject();
        });
    }
}

TEST_F(OptionsSheetTest, UnreadableSizeKeepsThePageWithItsMessage)
{
    COptionsSheet sheet(COptionsSheet::kCaption, nullptr, 0);
    sheet.SetSizeLimit(100 * 1024);
    run(sheet, [this](COptionsSheet& s) {
        QSpinBox* spin = s.audioPage()->spin();
        // An empty field gives no number. Clearing the inner line edit reproduces that state,
        // which setValue on the spin box could not.
        spin->findChild<QLineEdit*>()->setText(QString());
        // Leaving the page validates it. The switch is refused, one message box is recorded, and
        // the limit returns to 10 KB, the default 10240 bytes.
        EXPECT_FALSE(s.SetActivePage(1));
        EXPECT_EQ(s.activeIndex(), 0);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, m_app->text(125));
        EXPECT_EQ(spin->value(), 10) << "the previous limit is back";
        // The restored value is valid, so the next switch goes through without the user having to
        // correct anything.
        EXPECT_TRUE(s.SetActivePage(2));
        s.reject();
    });
}

TEST_F(OptionsSheetTest, VideoChoicesNeedAVideoClass)
{
    // Class 2 allows no video, so the size choices and the limit are disabled. The option to use
    // the current settings stays available.
    CEditorCapability::Current().SetContentClass(2);
    COptionsSheet sheet(COptionsSheet::kCaption, nullptr, 0);
    sheet.SetPages(false, false, true);
    sheet.SetSizeLimit(100 * 1024);
    run(sheet, [](COptionsSheet& s) {
        EXPECT_FALSE(control<QRadioButton>(*s.videoPage(), CVideoOptions::kSmall)->isEnabled());
        EXPECT_FALSE(control<QCheckBox>(*s.videoPage(), CVideoOptions::kUseMaxSize)->isEnabled());
        EXPECT_FALSE(s.videoPage()->spin()->isEnabled());
        EXPECT_TRUE(control<QCheckBox>(*s.videoPage(), CVideoOptions::kUseCurrent)->isEnabled());
        s.reject();
    });
}

TEST_F(OptionsSheetTest, SelectedTabOpensIntoTheBody)
{
    COptionsSheet sheet(COptionsSheet::kCaption, nullptr, 0);
    sheet.SetSizeLimit(100 * 1024);
    run(sheet, [](COptionsSheet& s) {
        CKavexTabCtrl* tabs = s.GetTabCtrl();
        tabs->setCurrentIndex(1);
        const QImage image = tabs->grab().toImage();
        const QRect selected = tabs->tabRect(1);
        const QRect other = tabs->tabRect(2);
        // One pixel row above the tab's last one, halfway across, where a border between the tab
        // and its body would show.
        const QPoint joint(selected.center().x(), selected.bottom() - 1);
        // The mask drops the alpha byte, so only the colour is compared.
        EXPECT_EQ(image.pixel(joint) & 0xFFFFFF, 0xF3F4F6u) << "no line between the tab and its body";
        // Sampled 8 pixels in and 4 down from the corner, away from the tab's outer edge.
        EXPECT_EQ(image.pixel(other.left() + 8, other.top() + 4) & 0xFFFFFF, 0xDADADAu) << "an inactive tab";
        for (int i = 0; i < tabs->count(); ++i) {
            EXPECT_GE(tabs->tabRect(i).width(), CKavexTabCtrl::kMinTabWidth);
            EXPECT_EQ(tabs->tabRect(i).height(), CKavexTabCtrl::kTabHeight);
        }
        s.reject();
    });
}

TEST_F(OptionsSheetTest, Screenshots)
{
    for (bool rightToLeft : {false, true}) {
        g_bRightToLeft = rightToLeft;
        for (int page = 0; page < 3; ++page) {
            // Each page as a user can change it: the image page before a class is chosen, the
            // others in the richest video class.
            CEditorCapability::Current().SetContentClass(page == 1 ? kNoContentClass : 4);
            COptionsSheet sheet(COptionsSheet::kCaption, nullptr, 0);
            sheet.SetSizeLimit(300 * 1024);
            run(sheet, [page, rightToLeft](COptionsSheet& s) {
                s.SetActivePage(page);
                // The order must match the page indices 0 to 2. Page 1 in the mirrored pass, for
                // example, is saved as options-image-rtl.
                const char* names[] = {"audio", "image", "video"};
                screenshot(s, QStringLiteral("options-%1%2").arg(QLatin1String(names[page]),
                                                                 rightToLeft ? QStringLiteral("-rtl") : QString()));
                s.reject();
            });
        }
    }
}
