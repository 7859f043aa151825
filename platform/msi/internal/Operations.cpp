// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/Operations.h"

#include "platform/msi/MessageTexts.h"
#include "platform/msi/PackageReader.h"
#include "platform/msi/PropertyList.h"
#include "platform/msi/internal/FileSteps.h"
#include "platform/msi/internal/InstallTree.h"
#include "platform/msi/internal/StagedFile.h"
#include "platform/msi/internal/Transaction.h"
#include "platform/msi/internal/UiSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <array>

namespace msi::internal {

namespace {

// Progress ticks: one per KiB of a file and one for every other step, so no step counts zero.
std::int64_t ticksForFile(qint64 bytes)
{
    // An empty file counts 1, one of 1023 bytes also 1, and one of 2048 bytes counts 3.
    return bytes / 1024 + 1;
}

// Product versions compare by their first three numbers, like the installer's upgrade rules.
int compareProductVersions(const QString& a, const QString& b)
{
    // Missing or non-numeric parts count as zero, so "2.1" equals "2.1.0", and a fourth number is
    // ignored.
    auto numbers = [](const QString& text) {
        std::array<long long, 3> values{};
        const QStringList parts = text.split(u'.');
        for (qsizetype i = 0; i < parts.size() && i < 3; ++i)
            values[size_t(i)] = parts[i].toLongLong();
        return values;
    };
    const auto x = numbers(a);
    const auto y = numbers(b);
    // Arrays compare number by number from the left: "1.10.0" is above "1.9.5" because 10 is
    // greater than 9, where a text comparison would say the opposite.
    return x < y ? -1 : (x > y ? 1 : 0);
}

// publishProduct() stores this path in the record, and removeProductSteps() deletes the package
// copy only when the record still names exactly this path. After a change of the format, copies
// kept under the old one would be left behind.
QString packageCachePath(const OperationContext& context, const QString& productCode)
{
    return context.dataFolder + QStringLiteral("/Packages/") + productCode + QStringLiteral(".zpk");
}

// Turns the answer to an error dialog into the operation's result: a cancel is the user's exit,
// and any other answer, including 0 for "no action taken", is a failure.
MsiResult failureFor(int answer)
{
    return answer == IdCancel ? InstallUserExit : InstallFailure;
}

// Why a package file cannot go to its place below the install folder, or empty when it can.
QString obstacleFor(const QString& installFolder, const QString& target)
{
    // The folders above the target come first, because entryKind() does not follow a link at the
    // target but would go through one higher up. A file or a link at the target itself is no
    // obstacle.
    if (!isPlainPathBelow(installFolder, target))
        return QStringLiteral("a link or file is in the way below the install folder");
    if (entryKind(target) == EntryKind::Folder)
        return QStringLiteral("a folder is in the way");
    return {};
}

// Places the reader's current file at `target`. The archive streams each file once, so only
// moving the staged file into place can be retried.
MsiResult installEntry(OperationContext& context, PackageReader& reader, const PackageFile& entry,
                       const QString& installFolder)
{
    const QString target = QDir(installFolder).filePath(entry.path);
    // Checked before any folder is made, so that createFolders() is not sent through a link.
    const QString obstacle = obstacleFor(installFolder, target);
    if (!obstacle.isEmpty())
        return failureFor(context.ui.error(MessageWriteFailed, {target, obstacle}, BoxOk | BoxIconError));
    const QString folder = QFileInfo(target).path();
    if (!context.transaction.createFolders(folder))
        return failureFor(context.ui.error(MessageFolderFailed, {folder}, BoxOk | BoxIconError));
    StagedFile staged(target);
    QString reason;
    switch (stageFile(reader, entry, staged, &reason)) {
    case StageResult::Corrupt:
        // The exact reason goes to the log; the dialog names just the file.
        context.ui.log().verbose(entry.path + QStringLiteral(": ") + reason);
        return failureFor(context.ui.error(MessagePackageCorrupt, {entry.path}, BoxOk | BoxIconError));
    case StageResult::WriteFailed:
        return failureFor(context.ui.error(MessageWriteFailed, {target, reason}, BoxOk | BoxIconError));
    case StageResult::Ok:
        break;
    }
    // The staged file is complete by now, so a retry repeats the move alone, for example after the
    // user has freed the target. Any answer but Retry ends the loop.
    while (!context.transaction.placeFile(staged.path(), target)) {
        const int answer = context.ui.error(MessageWriteFailed, {target, QStringLiteral("cannot replace the file")},
                                            BoxRetryCancel | BoxIconError);
        if (answer != IdRetry)
            return failureFor(answer);
    }
    // Reached only after the move has succeeded; until then the staged file stays in the care of
    // `staged`.
    staged.release();
    return Success;
}

MsiResult runCommands(OperationContext& context, const QString& installFolder, const QList<PackageCommand>& commands)
{
    // Commands run in the order of the list, and the first that fails stops the rest. An empty
    // list succeeds.
    for (const PackageCommand& command : commands) {
        QString reason;
        const int exitCode = runCommand(installFolder, command, &reason);
        if (exitCode != 0) {
            // A negative code comes from runCommand() itself, which then has filled in the reason;
            // a positive one is the program's own.
            const QString detail = exitCode < 0 ? reason : QStringLiteral("exit code ") + QString::number(exitCode);
            context.ui.error(MessageCommandFailed, {command.program, detail}, BoxOk | BoxIconError);
            return InstallFailure;
        }
        context.ui.log().verbose(QStringLiteral("ran ") + command.program);
        context.ui.progressReport(1);
    }
    return Success;
}

// Has to match what removeProductSteps() reports: one tick per file, one per command and one for
// the record and package copy. Ten files and two commands make 13.
std::int64_t removalTicks(const InstalledProduct& product)
{
    return std::int64_t(product.files.size()) + std::int64_t(product.preUninstall.size()) + 1;
}

// Removes a product's files, its empty folders, its record and its package copy. What is no
// longer the product's own file (a folder in a file's place, anything behind a link) is left
// where it is.
MsiResult removeProductSteps(OperationContext& context, const InstalledProduct& product)
{
    // The commands run first, because their programs lie in the install folder and may be among
    // the files removed below.
    const MsiResult commands = runCommands(context, product.installLocation, product.preUninstall);
    if (commands != Success)
        return commands;
    QSet<QString> folders;
    for (const QString& file : product.files) {
        const QString path = QDir(product.installLocation).filePath(file);
        if (!obstacleFor(product.installLocation, path).isEmpty()) {
            context.ui.log().verbose(QStringLiteral("left in place: ") + path);
            // A file left in place still counts its tick, or the progress would fall short of
            // removalTicks().
            context.ui.progressReport(1);
            continue;
        }
        if (!context.transaction.removeFile(path)) {
            context.ui.error(MessageWriteFailed, {path, QStringLiteral("cannot remove the file")},
                             BoxOk | BoxIconError);
            return InstallFailure;
        }
        // Only folders from which a file was taken are tried later. The set keeps a folder with
        // many files from being tried many times.
        folders.insert(QFileInfo(path).path());
        context.ui.progressReport(1);
        if (context.ui.isCancelled())
            return InstallUserExit;
    }
    // Deepest folders first, so that a parent is empty by the time it is tried.
    QStringList ordered = folders.values();
    std::sort(ordered.begin(), ordered.end(),
              [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    // A folder that stays, for instance because it holds the user's own files, does not fail the
    // removal, so no result is looked at here.
    for (const QString& folder : std::as_const(ordered))
        context.transaction.removeEmptyFolders(folder, product.installLocation);

    if (!context.transaction.removeRecord(product))
        return InstallFailure;
    // Only the engine's own copy is removed, whatever the record names.
    const QString cached = packageCachePath(context, product.productCode);
    if (product.localPackage == cached && !context.transaction.removeFile(cached))
        return InstallFailure;
    context.ui.progressReport(1);
    return context.ui.isCancelled() ? InstallUserExit : Success;
}

// A transform names the product and its language for one UI language: a JSON object with
// "productName" and "language", in a file beside the package.
bool applyTransforms(PackageManifest& manifest, const QString& packageFolder, const QString& list)
{
    // Transforms apply in list order, so a later one wins where two set the same key. An empty
    // list changes nothing and succeeds.
    for (QString name : list.split(u';', Qt::SkipEmptyParts)) {
        // One leading "@" or "|" is a marker and not part of the file name.
        if (name.startsWith(u'@') || name.startsWith(u'|'))
            name.remove(0, 1);
        QFile file(QDir(packageFolder).filePath(name));
        // One unreadable transform fails the whole list. Earlier ones may have changed the
        // manifest by then, so the caller must not go on with it.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject())
            return false;
        const QJsonObject object = document.object();
        // A key that is absent keeps the package's own value; without the check, it would be
        // replaced by an empty name or a zero language.
        if (object.contains(QStringLiteral("productName")))
            manifest.productName = object.value(QStringLiteral("productName")).toString();
        if (object.contains(QStringLiteral("language")))
            manifest.language = std::uint32_t(object.value(QStringLiteral("language")).toInteger());
    }
    return true;
}

QList<InstalledProduct> productsToReplace(const OperationContext& context, const PackageManifest& manifest)
{
    QStringList codes = context.database.relatedProducts(manifest.upgradeCode);
    // The same product can be installed without being listed under this upgrade code, so it is
    // looked up by itself. The comparison ignores case so that a product already in the list is
    // not removed twice.
    if (!codes.contains(manifest.productCode, Qt::CaseInsensitive) && context.database.find(manifest.productCode))
        codes.append(manifest.productCode);
    QList<InstalledProduct> products;
    for (const QString& code : std::as_const(codes)) {
        // A code without a record is skipped, since there is nothing to tell what to remove.
        if (auto product = context.database.find(code))
            products.append(*product);
    }
    return products;
}

// Keeps a copy of the package, which a later runRepair() reads, and then writes the record. The
// record comes last, so that it does not name a copy that could not be made.
MsiResult publishProduct(OperationContext& context, const QString& packagePath, const PackageManifest& manifest,
                         const QString& installFolder)
{
    const QString cached = packageCachePath(context, manifest.productCode);
    if (!context.transaction.createFolders(QFileInfo(cached).path()))
        return InstallFailure;
    StagedFile staged(cached);
    if (!copyToStaged(packagePath, staged) || !context.transaction.placeFile(staged.path(), cached)) {
        context.ui.error(MessageWriteFailed, {cached, QStringLiteral("cannot keep the package")}, BoxOk | BoxIconError);
        return InstallFailure;
    }
    staged.release();
    InstalledProduct record;
    record.productCode = manifest.productCode;
    record.upgradeCode = manifest.upgradeCode;
    record.productName = manifest.productName;
    record.manufacturer = manifest.manufacturer;
    record.version = manifest.version;
    record.language = manifest.language;
    record.installLocation = installFolder;
    record.localPackage = cached;
    // Key paths are stored joined to the install folder, but the file list keeps the manifest's
    // paths, because removeProductSteps() joins those to installLocation itself.
    for (const PackageComponent& component : manifest.components)
        record.components.append({component.code, QDir(installFolder).filePath(component.keyFile)});
    for (const PackageFile& file : manifest.files)
        record.files.append(file.path);
    // Kept in the record so that a removal can run the commands without opening the package.
    record.preUninstall = manifest.preUninstall;

    if (!context.transaction.writeRecord(record))
        return InstallFailure;
    context.ui.progressReport(1);
    return Success;
}

} // namespace

// Everything up to the removal of the old products only reads and checks, so an early return there
// leaves the installation as it was. From then on changes go through the transaction, and a return
// with an error leaves the undoing to finishOperation().
MsiResult runInstall(OperationContext& context, const QString& packagePath, const PropertyList& properties)
{
    PackageReader reader;
    const PackageReader::OpenResult opened = reader.open(packagePath);
    if (opened != PackageReader::OpenResult::Ok) {
        context.ui.log().message(MessageError, reader.errorText());
        return opened == PackageReader::OpenResult::CannotOpen ? InstallPackageOpenFailed : InstallPackageInvalid;
    }
    // A copy, because the transforms change the name and language, while the reader goes on with
    // its own manifest.
    PackageManifest manifest = reader.manifest();
    if (!applyTransforms(manifest, QFileInfo(packagePath).path(), properties.value(QStringLiteral("TRANSFORMS"))))
        return InstallTransformFailure;
    // A missing INSTALLDIR gives an empty path, which is not absolute and so ends the operation
    // just below.
    const QString installFolder = QDir::cleanPath(properties.value(QStringLiteral("INSTALLDIR")));
    if (!QDir::isAbsolutePath(installFolder)) {
        context.ui.log().message(MessageError, QStringLiteral("INSTALLDIR is not an absolute folder"));
        return InstallFailure;
    }

    const QList<InstalledProduct> replaced = productsToReplace(context, manifest);
    for (const InstalledProduct& product : replaced) {
        // All products are compared before any is removed. With 2.1.0 installed, a package of
        // 2.0.9 is refused; an equal or older installed version is replaced.
        if (compareProductVersions(product.version, manifest.version) > 0) {
            context.ui.error(MessageNewerInstalled, {product.productName, product.version}, BoxOk | BoxIconError);
            return ProductVersion;
        }
    }

    std::int64_t totalTicks = 2 + std::int64_t(manifest.postInstall.size());
    for (const PackageFile& file : manifest.files)
        totalTicks += ticksForFile(file.size);
    // The same helpers give the ticks here and in the reports during the work, so a change to one
    // side must keep the other in step.
    for (const InstalledProduct& product : replaced)
        totalTicks += removalTicks(product);
    // The script pass makes no changes; it moves the progress and gives the user a chance to
    // cancel with nothing to undo. 40 files and one replaced product make 43 steps.
    const std::int64_t scriptSteps = std::int64_t(manifest.files.size() + replaced.size()) + 2;
    context.ui.progressReset(scriptSteps, false, true);
    for (std::int64_t step = 0; step < scriptSteps; ++step) {
        context.ui.progressReport(1);
        if (context.ui.isCancelled())
            return InstallUserExit;
    }
    context.ui.progressReset(totalTicks, false, false);

    // Old products go before the new files are placed; the other way round, removing an old file
    // list would delete new files of the same name. Both belong to one transaction, so a failed
    // install can bring the old product back.
    if (!replaced.isEmpty()) {
        context.ui.actionStart(QStringLiteral("RemoveExistingProducts"), QStringLiteral("Removing applications"));
        for (const InstalledProduct& product : replaced) {
            const MsiResult removed = removeProductSteps(context, product);
            if (removed != Success)
                return removed;
        }
    }

    context.ui.actionStart(QStringLiteral("InstallFiles"), QStringLiteral("Copying new files"));
    if (!context.transaction.createFolders(installFolder)) {
        context.ui.error(MessageFolderFailed, {installFolder}, BoxOk | BoxIconError);
        return InstallFailure;
    }
    // Holds distinct paths, so an entry that came twice would not hide one that is missing.
    QSet<QString> placed;
    while (const PackageFile* entry = reader.nextFile()) {
        const MsiResult result = installEntry(context, reader, *entry, installFolder);
        if (result != Success)
            return result;
        placed.insert(entry->path);
        context.ui.log().verbose(QStringLiteral("installed ") + entry->path);
        context.ui.progressReport(ticksForFile(entry->size));
        if (context.ui.isCancelled())
            return InstallUserExit;
    }
    // nextFile() ends the loop with null both at the end and on an error, so the error is asked
    // for separately. The count finds manifest files that the archive did not deliver.
    if (reader.hasError() || placed.size() != manifest.files.size()) {
        context.ui.error(MessagePackageCorrupt, {packagePath}, BoxOk | BoxIconError);
        return InstallFailure;
    }

    context.ui.actionStart(QStringLiteral("PublishProduct"), QStringLiteral("Publishing product information"));
    MsiResult result = publishProduct(context, packagePath, manifest, installFolder);
    if (result != Success)
        return result;
    context.ui.actionStart(QStringLiteral("RunPostInstall"), QStringLiteral("Running setup programs"));
    // These programs run when the files and the record are in place. A failing one fails the
    // install, and finishOperation() then rolls back.
    result = runCommands(context, installFolder, manifest.postInstall);
    if (result != Success)
        return result;
    if (context.ui.isCancelled())
        return InstallUserExit;
    // Nothing is restarted here; the wish is only passed to the caller as the result code.
    return properties.value(QStringLiteral("REBOOT")).compare(u"FORCE", Qt::CaseInsensitive) == 0
        ? SuccessRebootRequired
        : Success;
}

MsiResult runRepair(OperationContext& context, const InstalledProduct& product, const PropertyList& properties)
{
    if (properties.value(QStringLiteral("REINSTALL")).compare(u"ALL", Qt::CaseInsensitive) != 0)
        return Success;  // the product is already installed locally
    PackageReader reader;
    // Reads the package copy named by the record, so a repair does not need the original package
    // file.
    if (reader.open(product.localPackage) != PackageReader::OpenResult::Ok) {
        context.ui.log().message(MessageError, reader.errorText());
        return InstallSourceAbsent;
    }
    const PackageManifest& manifest = reader.manifest();
    QString mode = properties.value(QStringLiteral("REINSTALLMODE")).toLower();
    // The default holds "o", so changed files are replaced too, and "m" and "u", so the record is
    // written again.
    if (mode.isEmpty())
        mode = QStringLiteral("omus");
    const bool everyFile = mode.contains(u'a');
    // The four letters mean the same here: the digest decides, not a version or date. With none of
    // them and no "a", only missing files are restored.
    const bool changedFiles = mode.contains(u'o') || mode.contains(u'e') || mode.contains(u'd') || mode.contains(u'c');

    std::int64_t totalTicks = 1;
    for (const PackageFile& file : manifest.files)
        totalTicks += ticksForFile(file.size);
    context.ui.progressReset(std::int64_t(manifest.files.size()) + 1, false, true);
    for (qsizetype step = 0; step <= manifest.files.size(); ++step)
        context.ui.progressReport(1);
    if (context.ui.isCancelled())
        return InstallUserExit;
    context.ui.progressReset(totalTicks, false, false);

    context.ui.actionStart(QStringLiteral("InstallFiles"), QStringLiteral("Copying new files"));
    while (const PackageFile* entry = reader.nextFile()) {
        const QString target = QDir(product.installLocation).filePath(entry->path);
        const bool missing = entryKind(target) == EntryKind::Missing;
        // The digest is computed last, so a file that is missing or replaced anyway is not read
        // first.
        if (missing || everyFile || (changedFiles && fileDigest(target) != entry->sha256)) {
            const MsiResult result = installEntry(context, reader, *entry, product.installLocation);
            if (result != Success)
                return result;
            context.ui.log().verbose(QStringLiteral("reinstalled ") + entry->path);
        }
        // Files that were left alone count in full too, since the total was made from the whole
        // manifest.
        context.ui.progressReport(ticksForFile(entry->size));
        if (context.ui.isCancelled())
            return InstallUserExit;
    }
    if (reader.hasError()) {
        context.ui.error(MessagePackageCorrupt, {product.localPackage}, BoxOk | BoxIconError);
        return InstallFailure;
    }
    if (mode.contains(u'm') || mode.contains(u'u')) {
        ProductDatabase& database = context.database;
        if (!database.write(product))
            return InstallFailure;
        context.ui.progressReport(1);
    }
    return context.ui.isCancelled() ? InstallUserExit : Success;
}

MsiResult runRemove(OperationContext& context, const InstalledProduct& product)
{
    const std::int64_t ticks = removalTicks(product);
    // A script pass of a single tick, after which a cancel still finds nothing changed.
    context.ui.progressReset(1, false, true);
    context.ui.progressReport(1);
    if (context.ui.isCancelled())
        return InstallUserExit;
    context.ui.progressReset(ticks, false, false);
    context.ui.actionStart(QStringLiteral("RemoveFiles"), QStringLiteral("Removing files"));
    return removeProductSteps(context, product);
}

// Ends an operation with the result of its run function: a success is committed, anything else is
// rolled back. A commit that fails is treated like a failed operation and falls through to the
// rollback.
MsiResult finishOperation(OperationContext& context, MsiResult result)
{
    if (isSuccess(result)) {
        if (context.transaction.commit())
            return result;
        context.ui.log().message(MessageError, QStringLiteral("cannot record the end of the operation"));
        result = InstallFailure;
    }
    // Taken before setRollingBack() changes the state of the session.
    const bool cancelled = context.ui.isCancelled() || result == InstallUserExit;
    context.ui.setRollingBack();
    // Counted before the rollback, to give the backward progress its total. With no steps, the
    // user sees no rollback action.
    const int steps = context.transaction.undoCount();
    if (steps > 0) {
        context.ui.actionStart(QStringLiteral("Rollback"), QStringLiteral("Rolling back action"));
        context.ui.progressReset(steps, true, false);
        context.transaction.rollback([&context] { context.ui.progressReport(1); });
    }
    // A cancel outranks the failure it may have caused, so the caller sees the user's exit.
    return cancelled ? InstallUserExit : result;
}

} // namespace msi::internal
