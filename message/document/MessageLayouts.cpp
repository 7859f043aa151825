// SPDX-License-Identifier: GPL-3.0-or-later
// Page layouts, the content class a message needs and the estimate of its size.
#include "message/document/MMSController.h"

#include "message/document/DocumentChoosers.h"
#include "message/document/DocumentEnvironment.h"
#include "message/document/StatusPane.h"
#include "message/document/internal/ContentClassRules.h"
#include "message/document/internal/PageLayouts.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/SmilXmlFile.h"

#include <QSet>

#include <limits>

namespace {

constexpr std::int32_t kTextClass = static_cast<std::int32_t>(ContentClass::Text);
const QString kMeasuringCopyName = QStringLiteral("~ztrTmp.smi");

} // namespace

std::uint64_t CMMSController::EstimateMessageSize()
{
    std::uint64_t size = m_header ? static_cast<std::uint64_t>(std::max(m_header->GetHeaderTextLength(), 0)) : 0;
    // The presentation travels as a part named like its measuring copy, whose name the part
    // headers carry twice.
    QByteArray presentation;
    if (GetCurrentLayout() && CSmilXmlFile(*this).Write(GetCurrentLayout(), presentation) == SmilFileResult::Ok)
        size += 2 * static_cast<std::uint64_t>(kMeasuringCopyName.size()) + static_cast<std::uint64_t>(presentation.size());
    m_mediaList.clear();
    CollectMediaElements(nullptr);
    // Each distinct file once, as the first element naming it has it; a set keeps long messages
    // linear.
    QSet<QString> counted;
    for (const CElement* element : m_mediaList) {
        const QString src = element->GetAttribute(ElementAttribute::Src);
        if (src.isEmpty() || counted.contains(src))
            continue;
        counted.insert(src);
        size += element->GetMediaSize() + static_cast<std::uint64_t>(src.size());
    }
    m_mediaList.clear();
    return size;
}

void CMMSController::UpdateSizeStatus()
{
    if (!m_services.status)
        return;
    const std::uint64_t size = EstimateMessageSize();
    m_services.status->showMessageSize(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max())));
}

std::uint64_t CMMSController::GetRemainingBytes()
{
    const int maximum = CEditorCapability::Current().GetMaxMessageSize();
    if (maximum < 0)
        return std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t size = EstimateMessageSize();
    const auto limit = static_cast<std::uint64_t>(maximum);
    return size < limit ? limit - size : 0;
}

std::int32_t CMMSController::RecomputeContentClass()
{
    const std::uint64_t size = EstimateMessageSize();
    m_mediaList.clear();
    CollectMediaElements(nullptr);
    QString passThroughAudio;
    GetSupportedExtensions(nullptr, nullptr, &passThroughAudio, nullptr);
    const std::int32_t contentClass = smallestContentClass(size, m_mediaList, passThroughAudio);
    m_mediaList.clear();
    return contentClass;
}

void CMMSController::ApplyContentClass(std::int32_t contentClass)
{
    CEditorCapability::Current().SetContentClass(contentClass);
}

bool CMMSController::ChooseMessageClass()
{
    if (!m_services.choosers)
        return false;
    const std::optional<std::int32_t> chosen = m_services.choosers->chooseMessageClass(
        CEditorCapability::Current().GetContentClass(), RecomputeContentClass());
    if (!chosen)
        return false;
    ApplyContentClass(*chosen);
    if (m_services.environment)
        m_services.environment->setImageShrink(true);
    if (GetCurrentLayout()) {
        ReapplyCurrentLayout();
        NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
    }
    return true;
}

bool CMMSController::ChooseLayout(bool notify)
{
    int templateIndex = 0;
    const DocumentEnvironment* environment = m_services.environment;
    if (environment && environment->settingsInt(QStringLiteral("Layout_Use_Default"), 0) != 0) {
        templateIndex = environment->settingsInt(QStringLiteral("Layout_Index_Def"), 0);
        if (templateIndex < 0 || templateIndex >= kLayoutTemplateCount)
            templateIndex = 0; // a profile edited by hand
        if (!CreateDefaultLayout(templateIndex))
            return false;
    } else {
        const std::optional<int> chosen = m_services.choosers ? m_services.choosers->chooseLayout() : std::nullopt;
        if (!chosen)
            return false;
        templateIndex = *chosen;
    }
    if (!SetLayoutTemplate(templateIndex))
        return false;
    if (notify)
        NotifyViews(nullptr, UpdateHint::LayoutChanged, nullptr);
    return true;
}

void CMMSController::OnChooseLayout()
{
    const std::optional<int> chosen = m_services.choosers ? m_services.choosers->chooseLayout() : std::nullopt;
    if (!chosen || !SetLayoutTemplate(*chosen))
        return;
    NotifyViews(nullptr, UpdateHint::LayoutChanged, nullptr);
}

bool CMMSController::SetLayoutTemplate(int templateIndex)
{
    CSmilLayout* layout = GetCurrentLayout();
    if (!layout)
        layout = CreateDefaultLayout(templateIndex);
    if (!layout)
        return false;
    layout->SetLayoutTemplate(templateIndex);
    ReapplyCurrentLayout();
    SetModifiedFlag(true);
    return true;
}

void CMMSController::ReapplyCurrentLayout()
{
    CSmilLayout* layout = GetCurrentLayout();
    if (!layout)
        return;
    if (CEditorCapability::Current().GetContentClass() == kTextClass)
        ApplyTextOnlyLayout(*layout);
    else
        ApplyLayoutTemplate(layout->GetLayoutTemplate(), *layout);
}

CSmilLayout* CMMSController::CreateDefaultLayout(int templateIndex)
{
    CSmilLayout* layout = AddLayout();
    layout->SetLayoutTemplate(templateIndex);
    addTemplateRegions(*layout);
    const bool applied = CEditorCapability::Current().GetContentClass() == kTextClass
                             ? ApplyTextOnlyLayout(*layout)
                             : ApplyLayoutTemplate(templateIndex, *layout);
    return applied ? layout : nullptr;
}

bool CMMSController::ApplyLayoutTemplate(int templateIndex, CSmilLayout& layout)
{
    if (!setTemplateGeometry(templateIndex, layout))
        return false;
    SetCurrentLayout(&layout);
    return true;
}

bool CMMSController::ApplyTextOnlyLayout(CSmilLayout& layout)
{
    if (!setTextOnlyGeometry(layout))
        return false;
    SetCurrentLayout(&layout);
    return true;
}
