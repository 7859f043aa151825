// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/PackageEngine.h"

#include "TestPackages.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every file (with a digest of its content) and, unless `filesOnly`, every folder and link
// below `root`, sorted, to compare the machine before and after.
std::vector<std::string> snapshot(const QString& root, bool filesOnly = false);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& content);

// An engine over a registry root and data folder of its own, with a UI handler that records
// every message and answers as the test says.
class PackageEngineTest : public ::testing::Test {
protected:
    struct Message {
        std::uint32_t type;
        QString text;
    };

    void SetUp() override;
    void TearDown() override;

    // A new engine over the same data, as when the engine starts again.
    void restartEngine();
    int answer(std::uint32_t type, const QString& text);

    QString package(const QString& name, const testpackages::PackageRecipe& recipe);
    QString target() const { return m_root.filePath(QStringLiteral("apps/Test")); }
    QString installArgs() const;
    QString file(const QString& relative) const;
    QString productProperty(const QString& code, const QString& property) const;
    msi::MsiResult uninstall(const QString& productCode);
    int count(std::uint32_t kind) const;
    // True when an error was sent that names `text` (a file, a folder).
    bool sawErrorNaming(const QString& text) const;

    QTemporaryDir m_root;
    std::unique_ptr<msi::PackageEngine> m_engine;
    std::vector<Message> m_messages;
    int m_cancelAtProgress = 0;
    int m_progressSeen = 0;
    int m_errorAnswer = msi::IdOk;
    // Called with every message before it is answered.
    std::function<void(std::uint32_t)> m_onMessage;
};
