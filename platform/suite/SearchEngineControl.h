// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/ContactBook.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class QCompleter;
class QPlainTextEdit;
class QStandardItemModel;
class QSyntaxHighlighter;
class QToolButton;

// Told when the recipient control changes its height.
class ISearchEngineNotify {
public:
    virtual ~ISearchEngineNotify() = default;
    virtual void OnSearchControlResize() = 0;

protected:
    ISearchEngineNotify() = default;
    ISearchEngineNotify(const ISearchEngineNotify&) = default;
    ISearchEngineNotify& operator=(const ISearchEngineNotify&) = default;
};

// The recipient search control: one row per recipient field, each a button that lists the
// contacts and an edit that grows with its text up to the line limit. Addresses are separated by
// ";" or ","; once the address being typed has the search limit's characters, the contacts that
// hold it are offered. Addresses that are neither a phone number nor an e-mail address are
// marked. UI thread only.
class CSearchEngineControl : public QWidget {
    Q_OBJECT
public:
    // The command that presses a field's button (SendMessageToEditBox).
    static constexpr int kPressButton = 108;
    static constexpr int kMaxFields = 2;
    // Recipient modes: what a field's button says.
    enum RecipientMode { ModeTo = 0, ModeCc = 1 };

    explicit CSearchEngineControl(ContactBook contacts = ContactBook::load(ContactBook::defaultPath()));

    // Makes the control a visible child of `parent` at `rect` with `fieldCount` fields (1 or 2);
    // 0, or -1 for a field count out of range.
    int Create(QWidget* parent, const QRect& rect, int id, int fieldCount);
    void RegisterNotifyIF(ISearchEngineNotify* notify) { m_notify = notify; }
    void UnregisterNotifyIF(ISearchEngineNotify* notify);

    // Display settings, before or after Create.
    void setMaxLines(int lines);
    void setResultLimit(int limit) { m_resultLimit = limit; }
    void setSearchLimit(int characters) { m_searchLimit = characters; }
    void setFormalValidityChecking(bool on);
    void setHighlighting(bool on);
    void SetThreeDimLook(bool on);
    void SetRecipientMode(int field, int mode);

    // The field's addresses, each followed by ";"; empty for an empty or unknown field.
    QString GetRecipients(int field) const;
    // Shows `text`'s addresses as the control renders them ("a; b").
    void SetText(int field, const QString& text);
    QString GetText(int field) const;
    // kPressButton presses the field's button; other commands are ignored.
    void SendMessageToEditBox(int field, int command);

    // For the tests and the caller's focus chain.
    QPlainTextEdit* editBox(int field) const;
    QCompleter* completer() const { return m_completer; }
    // The contacts offered for the address at the cursor of `field`: what the completer shows.
    QStringList offeredAddresses() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Field {
        QToolButton* button = nullptr;
        QPlainTextEdit* edit = nullptr;
        QSyntaxHighlighter* highlighter = nullptr; // owned by the edit
    };

    void addField();
    void onTextChanged(int field);
    void offerContacts(int field, const QString& typed);
    void insertAddress(const QString& address);
    void showAllContacts(int field);
    void rehighlight();
    int editHeight(const QPlainTextEdit& edit) const;
    void relayout();

    ContactBook m_contacts;
    std::vector<Field> m_fields;
    ISearchEngineNotify* m_notify = nullptr;
    QCompleter* m_completer = nullptr;
    QStandardItemModel* m_offers = nullptr;
    QPointer<QPlainTextEdit> m_completing;
    int m_maxLines = 3;
    int m_resultLimit = 50;
    int m_searchLimit = 3;
    bool m_validityChecking = false;
    bool m_highlighting = false;
    bool m_threeDim = false;
    // Text set by the caller is no typing: it offers no contacts.
    bool m_settingText = false;
};
