// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/AboutBox.h"

#include "platform/resources/ResourceModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Checks and keeps a record of resources, then builds a modal box from the texts and the picture
// it points to. SetAboutBoxParams has to accept a record before DoModal or createDialog yield
// anything; each call to createDialog builds a fresh dialog from the stored copy. That copy is
// shallow, so the modules and the parent must still be alive when the box is built. A refused
// record leaves an earlier accepted one in force.
int CCommonAboutDlg::SetAboutBoxParams(const ABOUTBOXPARAMS& params)
{
    if (params.size != ABOUTBOXPARAMS::kSize || !params.language || !params.graphics ||
        !params.graphics->contains(restype::kPng, params.bitmap))
        return 0;
    m_params = std::make_unique<ABOUTBOXPARAMS>(params);
    return 1;
}

int CCommonAboutDlg::DoModal()
{
    // The dialog is destroyed on return. A result of 0 is also QDialog::Rejected, so a caller
    // cannot tell a closed box from a missing record.
    const auto dialog = createDialog();
    return dialog ? dialog->exec() : 0;
}

std::unique_ptr<QDialog> CCommonAboutDlg::createDialog() const
{
    if (!m_params)
        return nullptr;
    return std::make_unique<AboutDialog>(*m_params);
}

AboutDialog::AboutDialog(const ABOUTBOXPARAMS& params) : QDialog(params.parent)
{
    const QString title = params.language->string(params.title);
    setWindowTitle(title);

    QImage picture;
    // Missing or undecodable data leaves the image null, and the box then opens without a picture.
    picture.loadFromData(params.graphics->data(restype::kPng, params.bitmap).value_or(QByteArray()),
                         "PNG");
    auto* pictureLabel = new QLabel(this);
    pictureLabel->setPixmap(QPixmap::fromImage(picture));
    pictureLabel->setAlignment(Qt::AlignTop);

    auto* titleLabel = new QLabel(title, this);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    titleLabel->setFont(bold);
    auto* texts = new QVBoxLayout;
    texts->addWidget(titleLabel);
    for (std::uint32_t id : {params.version, params.copyright}) {
        auto* label = new QLabel(params.language->string(id), this);
        label->setWordWrap(true);
        // Plain text keeps QLabel from reading markup in the module's strings.
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    texts->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(pictureLabel);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addLayout(bottom);
    ok->setFocus();
}
