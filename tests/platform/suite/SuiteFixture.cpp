// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/suite/SuiteFixture.h"

#include "platform/resources/compiler/ResourceScript.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

namespace suitetest {

// Turns resource scripts into in-memory modules for the tests: a script is compiled into a writer,
// and the writer's serialized bytes are read back as a ResourceModule. A test can pass its own
// script text or name a source file on disk, whose module is compiled on first use and kept for
// later calls.
ResourceModule moduleFrom(const QString& script)
{
    ResourceModuleWriter writer;
    const auto result = ResourceScript::compile(script, QDir(), writer);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return *ResourceModule::fromData(writer.serialize());
}

const ResourceModule& shippedModule(const QString& relative)
{
    // Lives until the process ends. std::map does not move its elements, so references returned
    // earlier stay valid as further modules are added.
    static std::map<QString, ResourceModule> modules;
    const auto it = modules.find(relative);
    if (it != modules.end())
        return it->second;
    QFile source(QStringLiteral(ZINTRO_RESOURCE_SOURCES "/") + relative);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << "missing " << relative.toStdString();
    ResourceModuleWriter writer;
    const auto result = ResourceScript::compile(QString::fromUtf8(source.readAll()),
                                                QFileInfo(source).dir(), writer);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return modules.emplace(relative, *ResourceModule::fromData(writer.serialize())).first->second;
}

} // namespace suitetest
