/*
 * Reads and writes the text files of target and post-EQ curves and keeps the lists of names they
 * are chosen from. An import parses the whole file into local lists first; only an accepted file
 * is copied into the tables, the PEQ point objects and any grid on show. Saving goes the other
 * way, from the segment arrays and point objects back to text in the layout the reader expects.
 * Selecting a name chains these steps: save, list the folder again, then find the name to set the
 * index.
 */
#include "equalizer/support/ModAEQImportTarget.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"
#include "platform/TextLines.h"
#include "platform/controls/GridTabModel.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace ModAEQImportTarget {

namespace {

using ModAEQTabGrid::GridRow;
using ModAEQTabGrid::GridRowTable;

constexpr int MaxSegments = 40;
// Matches the ten point objects of each target; an eleventh point line is still checked, then
// dropped.
constexpr int MaxPoints = 10;

void WrongFile()
{
    Dialogs::MsgBox(ModLanguage::LangText(QStringLiteral("StrWrongFile")), Dialogs::Exclamation,
                    ModLanguage::LangText(QStringLiteral("StrERROR")));
}

// "\Target" and "Room" join to "\Target\Room.txt". IsPlainName has to pass before the path is
// opened or written.
QString FilePath(const QString& folder, const QString& name)
{
    return AppPaths::ResolveFrom(ModMain::AeqFolder, folder + QLatin1Char('\\') + name + QStringLiteral(".txt"));
}

// A decimal number with optional sign and exponent, "." or "," as the separator.
bool ToNumber(const QString& text, double& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+[.,]?\\d*|[.,]\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

struct Tokens {
    QString t1, t2, t3, afterFirst;   // afterFirst: everything after the first separator, blanks removed
};

// Cuts at the first two blanks and does not merge a run of them: "100  200 3" has an empty t2,
// which ToNumber then rejects. Blanks after the second cut are squeezed out, so "100 200 - 3"
// yields 100, 200 and -3.
Tokens Split(const QString& line)
{
    Tokens t;
    qsizetype first = -1;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (IsBlank(line[i])) {
            first = i;
            break;
        }
    if (first < 0) {
        t.t1 = line;
        return t;
    }
    t.t1 = line.left(first);
    qsizetype second = -1;
    for (qsizetype i = first + 1; i < line.size(); ++i)
        if (IsBlank(line[i])) {
            second = i;
            break;
        }
    t.t2 = second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1);
    auto squeeze = [](const QString& s) {
        QString out;
        for (QChar c : s)
            if (!IsBlank(c))
                out.append(c);
        return out;
    };
    if (second >= 0)
        t.t3 = squeeze(line.mid(second + 1));
    t.afterFirst = squeeze(line.mid(first + 1));
    return t;
}

// Strips spaces but not tabs, so a line holding just a tab does not count as empty for the reader.
QString TrimSpaces(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

struct Segment {
    QString texts[3];
    double values[3];
};
struct Point {
    QString freq, q, gain;
    double f, qv, g;
};

struct ReadResult {
    std::vector<Segment> segments;
    std::vector<Point> points;
};

// Reads a target (post = false) or post-EQ target file by the reader rules; false when it is
// rejected. baseKind receives the base-kind lines of a target file.
bool ReadCurveFile(const QByteArray& bytes, bool post, ReadResult& result, int16_t& baseKind)
{
    enum class Section { None, Segments, Points };
    Section section = Section::None;
    // Set by an empty line, which closes the running section until an EQ line opens the next.
    bool skip = false;
    const QChar separator = NumberText::Separator();
    for (const QString& raw : TextLines::Split(QString::fromLatin1(bytes))) {
        // The first line has to be TC or EQ, in either case; anything else, an empty line
        // included, rejects the file.
        if (section == Section::None) {
            const QString head = TrimSpaces(raw).toUpper();
            if (head == QLatin1String("TC"))
                section = Section::Segments;
            else if (head == QLatin1String("EQ"))
                section = Section::Points;
            else
                return false;
            continue;
        }
        QString line = TrimSpaces(raw);
        // Both separators become the locale's, since these texts go into the tables as they stand.
        line.replace(QLatin1Char('.'), separator).replace(QLatin1Char(','), separator);
        // Has to be tested before the skip check, or the points after the empty line that ends the
        // segments would be lost.
        if (line == QLatin1String("EQ")) {
            section = Section::Points;
            skip = false;
            continue;
        }
        if (line.isEmpty()) {
            skip = true;
            continue;
        }
        // A lone 0, 1 or 2 counts as the base kind only until the first segment is read; when
        // several come, the last one wins.
        if (!post && result.segments.empty()
            && (line == QLatin1String("0") || line == QLatin1String("1") || line == QLatin1String("2"))) {
            baseKind = int16_t(line.toInt());
            continue;
        }
        if (skip)
            continue;
        const Tokens t = Split(line);
        if (section == Section::Segments) {
            double a = 0, b = 0, c = 0;
            if (post) {
                // a post-EQ file's segment lines are checked, then dropped
                if (!ToNumber(t.t1, a) || a < 0 || a > 24000 || !ToNumber(t.afterFirst, b))
                    return false;
                continue;
            }
            // Start may be -1 because the placeholder for "no segment" is written as -1, 0, 0 and
            // has to load again. Stop lies between start and 24000, and the third value has no
            // limit.
            if (!ToNumber(t.t1, a) || !ToNumber(t.t2, b) || !ToNumber(t.t3, c) || a < -1 || a > 24000 || b < a
                || b > 24000)
                return false;
            result.segments.push_back(Segment{{t.t1, t.t2, t.t3}, {a, b, c}});
        } else {
            double f = 0, q = 0, g = 0;
            // Limits are inclusive, and one point outside them rejects the whole file instead of
            // being clamped.
            if (!ToNumber(t.t1, f) || !ToNumber(t.t2, q) || !ToNumber(t.t3, g) || f < 20 || f > 20000 || q < 0.1
                || q > 20 || g < -15 || g > 15)
                return false;
            result.points.push_back(Point{t.t1, t.t2, t.t3, f, q, g});
        }
    }
    return true;
}

// Blanks the rows but keeps their number, since the callers fill them by index.
void ClearTable(GridRowTable& table)
{
    for (GridRow& row : table.rows)
        row = GridRow{};
    table.LastUsedRow = -1;
}

// Puts the segments in three places that have to agree row by row: the table, the grid if there is
// one, and the arrays that TargetFileText writes from.
void ApplySegments(const std::vector<Segment>& segments)
{
    GridRowTable& table = ModAEQTabGrid::TargetSegTable;
    GridTabModel* grid = PageGrids.segments;
    ClearTable(table);
    if (grid) {
        grid->RemoveRow(true, 0);
        grid->setSelection(-1);
    }
    // Capped by the row count too, so table.rows[k] stays in range; segments beyond the cap are
    // dropped.
    const size_t n = std::min<size_t>(segments.size(), std::min<size_t>(MaxSegments, table.rows.size()));
    WorkspaceRecords::SegmentArrays arrays;
    for (size_t k = 0; k < n; ++k) {
        const Segment& s = segments[k];
        arrays.starts.push_back(s.values[0]);
        arrays.stops.push_back(s.values[1]);
        arrays.values.push_back(s.values[2]);
        table.rows[k] = GridRow{s.texts[0], s.texts[1], s.texts[2], -1, -1, 0};
        table.LastUsedRow = int16_t(k);
        if (grid)
            grid->AddRow(int16_t(k), s.texts[0], s.texts[1], s.texts[2], -1, -1, 0);
    }
    // With no segments the arrays take the same placeholder as in Reset, and the table and grid
    // get one row with empty texts.
    if (n == 0 && !table.rows.empty()) {
        arrays = WorkspaceRecords::SegmentArrays{{-1}, {0}, {0}};
        table.LastUsedRow = 0;
        table.rows[0] = GridRow{QString(), QString(), QString(), -1, 0, 0};
        if (grid)
            grid->AddRow(0, QString(), QString(), QString(), -1, 0, 0);
    }
    TargetSegmentArrays = SavedTargetSegmentArrays = arrays;
    if (grid)
        grid->refreshGrid();
}

// Row k and object k belong together: PointLines later takes the flags of the one and the values
// of the other.
void ApplyPoints(const std::vector<Point>& points, GridRowTable& table, std::array<PeqPointSettings, 10>& objects,
                 GridTabModel* grid)
{
    const size_t m = std::min<size_t>(points.size(), MaxPoints);
    ClearTable(table);
    if (grid)
        grid->RemoveRow(true, 0);
    for (size_t k = 0; k < objects.size(); ++k) {
        PeqPointSettings& p = objects[k];
        if (k < m) {
            p.SetKind(0);
            p.SetFrequency(points[k].f);
            p.SetQ(points[k].qv);
            p.SetGain(points[k].g);
            if (k < table.rows.size()) {
                // The table has gain before Q, the file Q before gain: the line "1000 1.4 -3"
                // becomes the row "1000", "-3", "1.4".
                table.rows[k] = GridRow{points[k].freq, points[k].gain, points[k].q, -1, -1, 0};
                table.LastUsedRow = int16_t(k);
            }
            if (grid)
                grid->AddRow(int16_t(k), points[k].freq, points[k].gain, points[k].q, -1, -1, 0);
        } else {
            // Objects without a file line keep their frequency and Q; zeroing the gain stops the
            // earlier curve's gain from staying behind.
            p.SetGain(0);
        }
        p.SetEnabled(true);
    }
}

// Writes text to path (temporary file, then renamed into place); LastError says why it failed.
bool WriteText(const QString& path, const QByteArray& text)
{
    return ModAEQProject::WriteFile(path, text);
}

// The rows decide which points are written, the objects supply the numbers. Rows left out leave no
// gap: with rows 0 and 2 in use and enabled the file gets two lines, and an import puts them in
// rows 0 and 1.
QByteArray PointLines(const GridRowTable& table, const std::array<PeqPointSettings, 10>& points)
{
    QByteArray text = "EQ\r\n";
    for (size_t i = 0; i < table.rows.size() && i < points.size(); ++i) {
        const GridRow& row = table.rows[i];
        if (!row.Used || !row.Enabled)
            continue;
        const PeqPointSettings& p = points[i];
        text += (NumberText::Format(p.Frequency()) + QLatin1Char(' ') + NumberText::Format(p.Q()) + QLatin1Char(' ')
                 + NumberText::Format(p.Gain()) + QStringLiteral("\r\n"))
                    .toLatin1();
    }
    return text + "\r\n";
}

// Appends to list, so callers put their fixed entries in first. A missing folder adds nothing, and
// the files are not sorted. "Room.TXT" is listed as "Room".
void ListFiles(const QString& folder, QStringList& list)
{
    const QDir dir(AppPaths::ResolveFrom(ModMain::AeqFolder, folder));
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (entry.fileName().endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            list << entry.fileName().chopped(4);
}

const QString TargetFolderName = QStringLiteral("\\Target");
const QString PostFolderName = QStringLiteral("\\Post Target");

} // namespace

bool EnsureFolder(const QString& path)
{
    return QDir().mkpath(path);
}

QString TargetFolder()
{
    return AppPaths::ResolveFrom(ModMain::AeqFolder, TargetFolderName);
}

QString PostTargetFolder()
{
    return AppPaths::ResolveFrom(ModMain::AeqFolder, PostFolderName);
}

// Looks at the characters alone, not at the disk. "a.b" passes, while "a..b" is refused because
// two dots in a row are barred anywhere.
bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7F)
            return false;
    return true;
}

// The fixed entries come first so that files start at index 2, which ImportTargetFile relies on.
// TargetMenuCount and TargetFileIndex do not follow the new list here.
bool ListTargetFiles()
{
    TargetFileList = {QStringLiteral("FLAT"), QStringLiteral("AUTO")};
    ListFiles(TargetFolderName, TargetFileList);
    return true;
}

bool ListPostTargetFiles()
{
    PostTargetFileList = {QStringLiteral("FLAT")};
    ListFiles(PostFolderName, PostTargetFileList);
    return true;
}

bool ImportTargetFile(const QString& name)
{
    const int16_t before = TargetBaseKind;
    // Holds for files without a base-kind line: menu index 0 or 1 is taken as the kind itself, a
    // file's index gives 2.
    int16_t baseKind = TargetFileIndex >= 2 ? int16_t(2) : TargetFileIndex;
    ReadResult read;
    QFile file(FilePath(TargetFolderName, name));
    // The name is tested before anything is opened; the QFile above holds just a path so far. The
    // reader fills a local result, so a bad last line cannot leave the tables half filled.
    if (!IsPlainName(name) || !file.open(QIODevice::ReadOnly) || !ReadCurveFile(file.readAll(), false, read, baseKind)) {
        // a rejected file leaves the target as it was, base kind included
        TargetBaseKind = before;
        WrongFile();
        return false;
    }
    TargetBaseKind = baseKind;
    ApplySegments(read.segments);
    ApplyPoints(read.points, ModAEQTabGrid::EqTargetTable, DesignPage::TargetPanel::TargetPeqPoints, PageGrids.targetPoints);
    return true;
}

// Post-EQ files carry no base kind and the reader drops their segments, so just the points are
// applied.
bool ImportPostTargetFile(const QString& name)
{
    int16_t unused = 0;
    ReadResult read;
    QFile file(FilePath(PostFolderName, name));
    if (!IsPlainName(name) || !file.open(QIODevice::ReadOnly) || !ReadCurveFile(file.readAll(), true, read, unused)) {
        WrongFile();
        return false;
    }
    ApplyPoints(read.points, ModAEQTabGrid::EqPostTargetTable, DesignPage::TargetPanel::PostTargetPeqPoints, PageGrids.postPoints);
    return true;
}

// The kind has to stand before the segments, as the reader looks for it just until the first one,
// and the empty line after them closes the section.
QByteArray TargetFileText(int16_t baseKind)
{
    QByteArray text = "TC\r\n" + QByteArray::number(baseKind) + "\r\n";
    const WorkspaceRecords::SegmentArrays& a = TargetSegmentArrays;
    for (size_t i = 0; i < a.starts.size(); ++i) {
        // A stop or slope array shorter than the starts counts as 0 for the rest, which avoids
        // reading past its end.
        const double stop = i < a.stops.size() ? a.stops[i] : 0;
        const double slope = i < a.values.size() ? a.values[i] : 0;
        text += (NumberText::Format(a.starts[i]) + QLatin1Char(' ') + NumberText::Format(stop) + QLatin1Char(' ')
                 + NumberText::Format(slope) + QStringLiteral("\r\n"))
                    .toLatin1();
    }
    return text + "\r\n" + PointLines(ModAEQTabGrid::EqTargetTable, DesignPage::TargetPanel::TargetPeqPoints);
}

QByteArray PostTargetFileText()
{
    return PointLines(ModAEQTabGrid::EqPostTargetTable, DesignPage::TargetPanel::PostTargetPeqPoints);
}

bool SaveTargetFile(const QString& path)
{
    return WriteText(path, TargetFileText(TargetFileIndex));
}

bool SaveTargetFileFromBase(const QString& path)
{
    return WriteText(path, TargetFileText(TargetBaseKind));
}

bool SavePostTargetFile(const QString& path)
{
    return WriteText(path, PostTargetFileText());
}

// Writes first, then lists, so that a new name can be found in the list. If the name is refused or
// the write fails, the list, index and TargetModified keep their values.
void SelectTargetFile(const QString& name)
{
    if (!IsPlainName(name)) {
        WrongFile();
        return;
    }
    const QString path = FilePath(TargetFolderName, name);
    if (!SaveTargetFileFromBase(path)) {
        ModAEQProject::TellNotWritten(path);
        return;
    }
    ListTargetFiles();
    // Highest index, not the number of entries: FLAT, AUTO and one file give 2.
    TargetMenuCount = int16_t(TargetFileList.size() - 1);
    const qsizetype hit = TargetFileList.indexOf(name);
    if (hit >= 0) {
        TargetFileIndex = int16_t(hit);
        TargetModified = 0;
    }
}

void SelectPostTargetFile(const QString& name)
{
    if (!IsPlainName(name)) {
        WrongFile();
        return;
    }
    const QString path = FilePath(PostFolderName, name);
    if (!SavePostTargetFile(path)) {
        ModAEQProject::TellNotWritten(path);
        return;
    }
    ListPostTargetFiles();
    PostTargetMenuCount = int16_t(PostTargetFileList.size() - 1);
    const qsizetype hit = PostTargetFileList.indexOf(name);
    if (hit >= 0) {
        PostTargetFileIndex = int16_t(hit);
        PostTargetModified = 0;
    }
}

// A slot still at its start values does not move the result. With one slot at 6 and -12 and the
// rest untouched, highest is 6 and lowest -12; with all untouched, highest is -20 and lowest 20,
// so callers have to expect highest below lowest.
LevelRange TargetLevelRange()
{
    LevelRange range;
    for (size_t slot = 0; slot < TraceLevelMax.size(); ++slot) {
        range.highest = std::max(range.highest, TraceLevelMax[slot]);
        range.lowest = std::min(range.lowest, TraceLevelMin[slot]);
    }
    return range;
}

// Covers this module's own state; the tables and PEQ point objects are not touched. The grid
// pointers are dropped without deleting the grids.
void Reset()
{
    TargetFileList.clear();
    PostTargetFileList.clear();
    TargetMenuCount = PostTargetMenuCount = 0;
    TargetFileIndex = PostTargetFileIndex = 0;
    TargetBaseKind = 0;
    TargetModified = PostTargetModified = 0;
    TargetSegmentArrays = SavedTargetSegmentArrays = WorkspaceRecords::SegmentArrays{{-1}, {0}, {0}};
    // Neutral start values for TargetLevelRange; zeros would make 0 part of every range.
    TraceLevelMax.fill(-20);
    TraceLevelMin.fill(20);
    PageGrids = Grids{};
}

} // namespace ModAEQImportTarget

QTA_MODULE_RESET(ModAEQImportTarget);
