#include "ManyFilesModel.h"

#include "FileNames.h"
#include "QtFace.h"
#include "SentenceText.h"
#include "stream/Bitstream.h"

#include <QStringList>

#include <algorithm>

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString CodeText(const std::optional<velmora::FourCC>& code)
{
    return code ? QString::fromStdString(velmora::CodeToText(*code)) : QString();
}

// "hev1" or "XVID / xvid": the used code, then the description code where
// the file has one.
QString Codes(const std::optional<velmora::FourCC>& used, const std::optional<velmora::FourCC>& descr)
{
    QString text = CodeText(used);
    if (descr)
        text += " / " + CodeText(descr);
    return text;
}

// What a planned change writes: every entry's own code where they differ
// ("hvc1, avc1"), as Apply writes them.
QString Becoming(const ManyFilesRow& row, const velmora::HeaderCodes& codes)
{
    const velmora::NewCodes& planned = row.Plan.Codes;
    QString text = Codes(planned.Used ? planned.Used : codes.Used, planned.Descr ? planned.Descr : codes.Descr);
    if (std::any_of(planned.UsedEach.begin(), planned.UsedEach.end(),
                    [&](const velmora::FourCC& code) { return code != planned.UsedEach.front(); })) {
        QStringList each;
        for (const velmora::FourCC& code : planned.UsedEach)
            each << CodeText(code);
        text = each.join(", ");
    }
    const velmora::Sentence& note = row.Plan.Reason;
    if (!row.Package.empty() && (note.Id != velmora::SentenceId::Text || !note.Text.empty()))
        text += ", " + Q(SentenceText::Of(note));
    return text;
}

} // namespace

ManyFilesModel::ManyFilesModel(QObject* parent) : QAbstractTableModel(parent) {}

int ManyFilesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ManyFilesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant ManyFilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return Cell(rows_[std::size_t(index.row())], index.column());
    return {};
}

QVariant ManyFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case File:
        return tr("File");
    case Container:
        return tr("Container");
    case Code:
        return tr("Code");
    case Stream:
        return tr("Stream");
    case Becomes:
        return tr("Becomes (or why not)");
    case Result:
        return tr("Result");
    }
    return {};
}

QString ManyFilesModel::Cell(const ManyFilesRow& row, int column) const
{
    if (column == File && !row.Package.empty())
        return tr("%1 (package; playlists: %2, init segments: %3)")
            .arg(Q(ShownPath(row.Shown)))
            .arg(row.Playlists)
            .arg(row.Inits);
    if (column == File)
        return Q(ShownPath(row.Shown));
    if (column == Result)
        return row.Result;
    if (row.Unreadable)
        return column == Becomes ? tr("no: %1").arg(Q(SentenceText::Of(row.Unreadable->Reason))) : QString();
    if (!row.Codes)
        return column == Container ? tr("reading…") : QString();
    const velmora::HeaderCodes& codes = *row.Codes;
    switch (column) {
    case Container:
        return Text(codes.Name);
    case Code:
        return Codes(codes.Used, codes.Descr);
    case Stream:
        return QString::fromStdString(velmora::DescribeStream(codes.Stream));
    case Becomes:
        if (row.OtherNames)
            return tr("no: it has %1 names (hard links), and a change would change it under every one")
                .arg(codes.Links);
        switch (row.Plan.Result) {
        case velmora::Outcome::Change:
            return Becoming(row, codes);
        case velmora::Outcome::Right:
            return tr("right already");
        case velmora::Outcome::Skip:
            return tr("no: needs %1").arg(Q(SentenceText::Of(row.Plan.Reason)));
        case velmora::Outcome::Refuse:
            return tr("no: %1").arg(Q(SentenceText::Of(row.Plan.Reason)));
        }
    }
    return {};
}

void ManyFilesModel::AddFiles(const std::vector<ListedFile>& files)
{
    if (files.empty())
        return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + files.size() - 1));
    for (const ListedFile& file : files)
        rows_.push_back(
            {file.Path, file.Shown, file.Package, file.Playlists, file.Inits, {}, {}, {}, false, {}, file.Top});
    endInsertRows();
}

void ManyFilesModel::SetRead(std::size_t row, velmora::Result<velmora::HeaderCodes> read)
{
    ManyFilesRow& r = rows_.at(row);
    if (!r.Read())
        ++read_;
    // Read again, a row is what it is now, not what it was.
    if (read) {
        r.Codes = std::move(*read);
        r.Unreadable.reset();
    } else {
        r.Unreadable = read.Error();
        r.Codes.reset();
    }
    Replan(r);
    emit dataChanged(index(int(row), Container), index(int(row), Becomes));
}

void ManyFilesModel::SetResult(std::size_t row, const QString& result)
{
    rows_.at(row).Result = result;
    emit dataChanged(index(int(row), Result), index(int(row), Result));
}

void ManyFilesModel::SetPlanner(Planner planner, PackagePlanner packages)
{
    planner_ = std::move(planner);
    packagePlanner_ = std::move(packages);
    for (ManyFilesRow& row : rows_)
        Replan(row);
    if (!rows_.empty())
        emit dataChanged(index(0, Becomes), index(int(rows_.size()) - 1, Becomes));
}

void ManyFilesModel::Replan(ManyFilesRow& row) const
{
    if (row.Codes && !row.Package.empty() && packagePlanner_)
        row.Plan = packagePlanner_(row.Package, *row.Codes);
    else if (row.Codes && planner_)
        row.Plan = planner_(*row.Codes);
    else
        row.Plan = {velmora::Outcome::Refuse, {}, {}, false};
    // As the walk of velmora-cli -r: another name may be a torrent client's
    // copy, whose pieces a change would make fail their checks.
    row.OtherNames = row.Codes && row.Codes->Links > 1 && row.Plan.Result == velmora::Outcome::Change;
    if (row.OtherNames)
        row.Plan.Result = velmora::Outcome::Skip;
}
