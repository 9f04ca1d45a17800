/*
 * Brings the stored correction back into the design editor together with the impulse response it
 * was made for. Apply works on copies of the loaded record, has Validate check them against the
 * editor's table sizes, and asks the user before switching to a differently named response.
 * Nothing in the workspace is changed until these steps have passed; then the response is put in
 * place first and the settings last.
 */
#include "equalizer/sessions/LoadEdit.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "platform/aeq/AeqEngine.h"

namespace LoadEdit {

namespace {

namespace TG = ModAEQTabGrid;

QString Lang(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

// The row limit is an inclusive index: a maxRow of 9 needs exactly 10 rows. LastUsedRow may be -1,
// meaning no row is used.
bool TableFits(const TG::GridRowTable& t, int16_t maxRow)
{
    return t.MaxRow == maxRow && t.rows.size() == size_t(maxRow) + 1 && t.LastUsedRow >= -1 && t.LastUsedRow <= maxRow;
}

// There must be at least one segment, even for an empty table, and no fewer than the used rows:
// LastUsedRow 2 needs 3. The table must have passed TableFits first, so that LastUsedRow + 1 is
// not negative when cast to size_t.
bool SegmentsFit(const WorkspaceRecords::SegmentArrays& a, const TG::GridRowTable& t, size_t most)
{
    const size_t n = a.starts.size();
    return n >= 1 && n <= most && a.stops.size() == n && a.values.size() == n && n >= size_t(t.LastUsedRow + 1);
}

} // namespace

// Returns the reason for the first check that fails, or an empty string when the record can be
// applied.
QString Validate(const AeqFile::Settings& s, const WorkspaceRecords::IrImage& ir)
{
    if (ir.array1.empty() || ir.array2.size() != ir.array1.size() || ir.array3.size() != ir.array1.size())
        return QStringLiteral("The stored impulse response is empty.");
    if (!TableFits(s.target.eqTable, TG::PeqMaxRow) || !TableFits(s.target.segTable, TG::SegmentMaxRow)
        || !TableFits(s.postTarget.table, TG::PeqMaxRow) || !TableFits(s.magn.table, TG::BandMaxRow)
        || !TableFits(s.phase.table, TG::BandMaxRow) || !TableFits(s.smoothMagn.table, TG::SmoothMaxRow)
        || !TableFits(s.smoothPhase.table, TG::SmoothMaxRow))
        return QStringLiteral("A table of the stored correction is larger than the editor's.");
    if (!SegmentsFit(s.target.segments, s.target.segTable, size_t(TG::SegmentMaxRow) + 1)
        || !SegmentsFit(s.smoothMagn.segments, s.smoothMagn.table, size_t(TG::SmoothMaxRow) + 1)
        || !SegmentsFit(s.smoothPhase.segments, s.smoothPhase.table, size_t(TG::SmoothMaxRow) + 1))
        return QStringLiteral("The stored segments do not match their tables.");
    if (s.main.Mode < 0 || s.main.Mode > 1 || s.main.CorrectionType < 0 || s.main.CorrectionType > 2)
        return QStringLiteral("The stored mode or correction type is unknown.");
    return QString();
}

bool Apply()
{
    if (!StoredAeq::Valid)
        return false;
    const AeqFile::Settings record = StoredAeq::LoadedAeqRecord;
    const WorkspaceRecords::IrImage ir = StoredAeq::StoredIr;
    const QString why = Validate(record, ir);
    if (!why.isEmpty()) {
        Dialogs::MsgBox(why, Dialogs::Exclamation, Lang("StrEDIT"));
        return false;
    }
    // The question appears only when the names differ, and any answer but Yes leaves everything as
    // it was.
    if (ModMeasure::CurrentIrName != ir.name
        && Dialogs::MsgBox(Lang("StrMsgBox_19"), Dialogs::YesNo, Lang("StrMsgBox_20")) != Dialogs::Yes)
        return false;
    ModMeasure::UseIrNamed(ir.name);
    MeasurePage::ShowCurrentIrName();
    // Without an engine this step is skipped, and the settings are still applied below.
    if (AeqEngine* engine = ModMeasure::Aeq())
        engine->SetIr(ir.array1, ir.array2, ir.array3);
    // A failed write is reported but does not stop the load.
    if (!ModAEQProject::SaveIrTmp(ir.name, ir.array1, ir.array2, ir.array3))
        ModAEQProject::TellWorkspaceNotWritten();
    DesignPage::ApplyStoredCorrection(record);
    return true;
}

} // namespace LoadEdit
