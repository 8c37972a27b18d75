#include "FailureText.h"

#include "FileNames.h"

using velmora::FailureStep;

QString FailureText::Headline(const velmora::Failure& failure)
{
    const QString file = "\"" + ShownPath(failure.Path) + "\"";
    switch (failure.Step) {
    case FailureStep::None:
        return {};
    case FailureStep::Open:
        return tr("Could not open %1.").arg(file);
    case FailureStep::OpenAgain:
        return tr("Could not open %1 again to write it.").arg(file);
    case FailureStep::Store:
        return tr("The codes were not applied to %1.").arg(file);
    case FailureStep::Check:
        return tr("%1 changed since it was opened, so the codes were not applied.").arg(file);
    case FailureStep::ReadAgain:
        return tr("Could not read %1 again.").arg(file);
    case FailureStep::Write:
        return tr("Could not write %1.").arg(file);
    case FailureStep::ReadBack:
        return tr("Could not read back %1.").arg(file);
    case FailureStep::Repair:
        return tr("Could not repair %1.").arg(file);
    case FailureStep::RepairCheck:
        return tr("%1 changed since it was looked at.").arg(file);
    }
    return {};
}

QString FailureText::Of(const velmora::Failure& failure)
{
    QString text = Headline(failure);
    if (!text.isEmpty())
        text += "\n\n";
    // The reason's own words come from the core or the system, in English.
    const QString reason = QString::fromStdString(failure.Reason);
    text += failure.FromSystem ? tr("The reason: %1.").arg(reason) : reason;
    if (failure.Step == FailureStep::Check)
        text += " " + tr("Open it again to see its codes.");
    text += "\n\n";
    text += failure.Changed ? tr("The file may be damaged: it may hold only part of the new header.")
                            : tr("The file has not been modified.");
    return text;
}
