// Every run of equal-length reads, through the user's path, over a link that delivers one read's
// reply a second time: the backup window's run, a program recall with its read-back, the
// resynchronisation after changes on the amplifier's panel, a connect, and the deletion of a
// speaker that rewrites the programs using it.
//
// A read's reply carries no position: the copy, held up in the link until the next request
// goes, comes in ahead of that request's own reply and passes for it. Each path is run once on a
// clean link; its reads fall into transfers (the runs of reads between other exchanges), and the
// copy then follows each transfer's first, a middle, its second-to-last and its last read in
// turn, over LAN and USB. A path that ends on-line must leave exactly what the clean run left
// (its file, the program's record of the amplifier, the amplifier's memory); one that fails
// must leave every part as it was or as the clean run left it, never anything else.
//
// QTA_TRANSFER_FUZZ_SEED gives the amplifiers other contents and other middles; a failing case
// prints itself.
#include "DeviceFlowFixture.h"

#include "amp/DeviceMemoryMap.h"
#include "amp/SpeakerLayout.h"
#include "control/programs/DeviceBackup.h"
#include "control/programs/FrmProgramsToolbar.h"
#include "control/programs/FrmRestore.h"
#include "control/programs/FrmStore.h"
#include "control/speakers/FrmSpeakerPreset.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/UCButton.h"
#include "support/ModalWindow.h"
#include "tools/emulator/SpeakerMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <iostream>
#include <random>
#include <set>

namespace {

namespace Map = DeviceMemoryMap;
using Emulator::Amplifier;
using Emulator::Faults;
using Emulator::ChangeReports::ChangeOnPanel;
using Parts = QMap<QString, QByteArray>;

template <class T>
QByteArray Raw(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

class TransferFuzz : public DeviceFlow {
protected:
    struct Kind {
        const char* name;
        uint8_t model;
        // The amplifier's memory before the connect, the path itself and the parts it changes.
        std::function<void(Amplifier&)> prepare;
        std::function<void(Amplifier&)> run;
        std::function<Parts(Amplifier&)> parts;
        bool connects = false;   // the path is the connect: the amplifier is not connected first
        bool overUsb = true;     // also over USB (a path that writes the whole memory over LAN only)
    };

    static constexpr int16_t Slot = 1;
    // The reply behind the copy leaves this much later: the program has taken the copy and
    // looked for bytes behind it by then.
    static constexpr int CopyAheadMs = 3;

    static uint32_t Seed()
    {
        bool ok = false;
        const int seed = qEnvironmentVariableIntValue("QTA_TRANSFER_FUZZ_SEED", &ok);
        return ok ? uint32_t(seed) : 20260u;
    }
    QByteArray Random(int length)
    {
        QByteArray bytes(length, '\0');
        for (char& b : bytes)
            b = char(random_() >> 24);
        return bytes;
    }
    QString BackupPath() const { return QDir(h.AppFolder()).filePath(QStringLiteral("fuzz.bck")); }

    // Every piece a path reads unlike every other, so that one read's data taken for another's
    // shows: the live FIRs, the stored programs (named, none locked, output 1 of programs 3 and 12 playing
    // library speaker 1, the others no speaker), their FIRs, the library's calibration blocks,
    // the empty directory entries and the calibrations of the outputs without a speaker hold
    // random bytes. The library has two speakers; output 1 plays the first.
    void FillMemory(Amplifier& amp)
    {
        constexpr int AreaBytes = 4096, FirBytes = Map::FirChannels * Map::FirChannelBytes;
        constexpr int LibraryBytes = Map::BackupRange - Map::SpeakerCalibrations;
        constexpr int Directory = SpeakerLayout::DirectoryBytes, Active = SpeakerLayout::Outputs * Map::FirChannelBytes;
        if (noise_.isEmpty())
            noise_ = Random(FirBytes + Map::StoredPrograms * (AreaBytes + FirBytes) + LibraryBytes + Directory + Active);
        int at = 0;
        const auto take = [this, &at](int length) {
            at += length;
            return noise_.mid(at - length, length);
        };
        // One name for the amplifier of every case (the emulator numbers its amplifiers).
        const BlockField& name = InfoBlock::Field(InfoField::DeviceName);
        amp.WriteMemory(name.blockPos(0, 0), QByteArray("FUZZED").leftJustified(name.size()));
        amp.WriteMemory(Map::FirBase, take(FirBytes));
        const auto paramAt = [](ParamField field, int program) {
            return ModVar::ParamFieldAddress(field, 0, 0, program) - Map::ProgramBase(program);
        };
        for (int n = 0; n < Map::StoredPrograms; ++n) {
            QByteArray area = take(AreaBytes);
            area.replace(Map::ParamAddress, 16, QByteArray("PROGRAM ").append(QByteArray::number(n + 1)).leftJustified(16));
            area.replace(paramAt(ParamField::ProgramPassword, n), 8, QByteArray(8, '\0'));   // and the lock bits
            area.replace(paramAt(ParamField::SpeakerIndex, n), 8, QByteArray(8, '\0'));
            if (n == 2 || n == 11)
                area[paramAt(ParamField::SpeakerIndex, n)] = 1;
            amp.WriteMemory(Map::ProgramBase(n), area);
            amp.WriteMemory(Map::ProgramBase(n) + Map::FirBase, take(FirBytes));
        }
        amp.WriteMemory(Map::SpeakerCalibrations, take(LibraryBytes));
        QByteArray directory = take(Directory);
        for (int entry = 0; entry < SpeakerLayout::Entries; ++entry) {
            directory[entry * SpeakerLayout::RecordBytes] = 0;
            directory[entry * SpeakerLayout::RecordBytes + SpeakerLayout::RecordBytes - 1] = 0;
        }
        amp.WriteMemory(Map::SpeakerLibraryDirectory, directory);
        amp.WriteMemory(Map::ActiveCalibrations, take(Active));
        amp.With([](Emulator::AmpState& s) { Emulator::SpeakerMemory::PutDemoLibrary(s, 2); });
    }

    // The program's record of the amplifier, part by part as the transfers write it (without the
    // speakers' delays: a clone sets them to 0 before its read-back takes them).
    static Parts RecordParts(bool delays = true)
    {
        const auto s = size_t(Slot);
        Parts parts;
        parts[QStringLiteral("information image")] = Raw(ModVar::InfoImages[s]);
        parts[QStringLiteral("parameter image")] = Raw(ModVar::ParamImages[s]);
        const DeviceStateRecord& state = ModVar::DeviceStates[s];
        for (int c = 0; c < Map::FirChannels; ++c) {
            QByteArray taps;
            for (int t = 0; t < Map::FirTaps; ++t)
                taps += Raw(state.Tap(c, t));
            parts[QStringLiteral("FIR of channel %1").arg(c)] = taps;
        }
        for (int n = 0; n < Map::StoredPrograms; ++n)
            parts[QStringLiteral("stored program %1").arg(n + 1)] = state.StoredProgramNames[size_t(n)].toUtf8()
                                                                     + Raw(state.StoredProgramFlags[size_t(n)])
                                                                     + Raw(ModVar::StoredProgramRecords[s][size_t(n)]);
        const ModCalibrate::SpeakerLibrary& lib = ModCalibrate::Libraries[s];
        for (size_t n = 0; n < lib.Records.size(); ++n) {
            parts[QStringLiteral("speaker %1").arg(n)] = Raw(lib.Records[n]) + lib.Names[n].toUtf8();
            if (delays)
                parts[QStringLiteral("speaker %1's delay").arg(n)] = Raw(lib.Delays[n]);
        }
        for (size_t o = 0; o < lib.Calibrations.size(); ++o)
            parts[QStringLiteral("calibration of output %1").arg(o + 1)] = Raw(lib.Calibrations[o]);
        return parts;
    }

    // The amplifier's memory, part by part as a rewrite of its programs writes it.
    static Parts MemoryParts(Amplifier& amp)
    {
        Parts parts;
        parts[QStringLiteral("live blocks")] = amp.ReadMemory(0, Map::ParamAddress + ModVar::ParamBlockSize);
        for (int n = 0; n < Map::StoredPrograms; ++n) {
            parts[QStringLiteral("program %1's blocks").arg(n + 1)] = amp.ReadMemory(Map::ProgramBase(n), Map::FirBase);
            parts[QStringLiteral("program %1's FIRs").arg(n + 1)] =
                amp.ReadMemory(Map::ProgramBase(n) + Map::FirBase, Map::FirChannels * Map::FirChannelBytes);
        }
        for (int n = 1; n <= SpeakerLayout::Entries; ++n)
            parts[QStringLiteral("directory entry %1").arg(n)] =
                amp.ReadMemory(SpeakerLayout::DirectoryAddress(n), SpeakerLayout::RecordBytes);
        return parts;
    }

    // The main tick's status poll, handing a reported change to the resynchronisation.
    static void Poll()
    {
        if (ModRxTx::RxTxCommand(Slot, CmdStatus) != 0)
            return;
        std::copy_n(ModRxTx::RxReplyBuffer.begin() + 4, 100, ModRxTx::StatusReplies[size_t(Slot)].begin());
        const auto& status = ModRxTx::StatusReplies[size_t(Slot)];
        const uint8_t changes = status[DeviceStatusReply::ChangeBits];
        ModAutoUpdate::SyncRequested(Slot, (changes & 0x02) ? 1 : 0, (changes & 0x04) ? 1 : 0, (changes & 0x10) ? 1 : 0,
                                     status[DeviceStatusReply::InputFirMask], status[DeviceStatusReply::OutputFirMask]);
    }

    std::vector<Kind> Kinds()
    {
        return {
            {"the backup window's run", 32,
             [this](Amplifier& amp) {
                 FillMemory(amp);
                 QFile::remove(BackupPath());
             },
             [this](Amplifier&) {
                 Dialogs::Scripted boxes;
                 boxes.files.push_back(Dialogs::FileChoice{BackupPath(), QFileInfo(BackupPath()).fileName()});
                 FrmProgramsToolbar::Press(Slot, FrmProgramsToolbar::Backup, nullptr);
             },
             [this](Amplifier&) {
                 QFile file(BackupPath());
                 return Parts{{QStringLiteral("backup file"), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()}};
             }},
            {"a recall and its read-back", 32,
             [this](Amplifier& amp) {
                 FillMemory(amp);
                 // Memory 7 holds the live program with another name, other gains and speaker 2 on
                 // output 2.
                 QByteArray block = amp.ReadMemory(Map::ParamAddress, ModVar::ParamBlockSize);
                 block.replace(0, 16, "RECALLED        ");
                 const int gain = ParamBlock::Field(ParamField::InputGain).offset;
                 block[gain] = char(100);
                 block[gain + 1] = char(120);
                 block[ParamBlock::Field(ParamField::SpeakerIndex).offset + 1] = char(2);
                 amp.WriteMemory(Map::ProgramBase(6) + Map::ParamAddress, block);
             },
             [](Amplifier&) {
                 Dialogs::Scripted boxes;
                 boxes.answers = {Dialogs::Yes};
                 TestSupport::WithModal<FrmStore>([] { FrmProgramsToolbar::Press(Slot, FrmProgramsToolbar::Recall, nullptr); },
                                                  [](FrmStore& window) {
                                                      QListWidget* list = window.list();
                                                      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                                        list->visualItemRect(list->item(6)).center());
                                                      QTest::mouseClick(window.jobButton(), Qt::LeftButton);
                                                  });
             },
             [](Amplifier&) { return RecordParts(); }},
            {"a resynchronisation", 32, [this](Amplifier& amp) { FillMemory(amp); },
             [](Amplifier& amp) {
                 // A gain, a stored program's name, a speaker and a FIR of each side changed on the
                 // panel, reported by the next status poll.
                 Emulator::ChangeReports::ReportOnce(amp);
                 ChangeOnPanel(amp, ModVar::ParamFieldAddress(ParamField::InputGain, 1), QByteArray(1, char(91)),
                               Emulator::ChangeReports::Blocks);
                 ChangeOnPanel(amp, Map::ProgramBase(4) + Map::ParamAddress, QByteArray("ON THE PANEL    "),
                               Emulator::ChangeReports::Programs);
                 ChangeOnPanel(amp, ModVar::ParamFieldAddress(ParamField::SpeakerIndex, 1), QByteArray(1, '\x02'),
                               Emulator::ChangeReports::Speakers);
                 ChangeOnPanel(amp, Map::FirAddress(1), QByteArray(Map::FirChannelBytes, '\x21'), 0, 0x02);
                 Poll();
             },
             [](Amplifier&) { return RecordParts(); }},
            {"a connect", 32, [this](Amplifier& amp) { FillMemory(amp); },
             [](Amplifier&) { ConnectOne(Slot); }, [](Amplifier&) { return RecordParts(); }, true},
            {"a clone and its read-back", 32,
             [this](Amplifier& amp) {
                 FillMemory(amp);
                 // A backup of the amplifier itself: the clone writes back what it holds.
                 QFile file(BackupPath());
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                 file.write(BackupFile::Encode(32, {}, amp.ReadMemory(0, BackupFile::ImageSize)));
             },
             [this](Amplifier&) {
                 ModVar::AdminLogin(Slot);   // the channel window's Login, with the administrator password
                 Dialogs::Scripted boxes;
                 boxes.files.push_back(Dialogs::FileChoice{BackupPath(), QFileInfo(BackupPath()).fileName()});
                 boxes.answers = {Dialogs::Yes};   // "Are you sure?"
                 TestSupport::WithModal<FrmRestore>([] { FrmProgramsToolbar::Press(Slot, FrmProgramsToolbar::Restore, nullptr); },
                                                    [](FrmRestore& window) {
                                                        QTest::mouseClick(window.loadButton(), Qt::LeftButton);
                                                        QTest::mouseClick(window.optionButton(DeviceRestore::Clone, true), Qt::LeftButton);
                                                        QTest::mouseClick(window.okButton(), Qt::LeftButton);
                                                        if (window.isVisible())
                                                            window.reject();
                                                    });
             },
             [](Amplifier&) { return RecordParts(false); }, false, false},
            {"deleting a speaker that programs use", 32, [this](Amplifier& amp) { FillMemory(amp); },
             [](Amplifier&) {
                 ModCalibrate::LibraryOutput = 0;
                 FrmSpeakerPreset window(Slot);
                 window.show();
                 QListWidget* list = window.list();
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
                 Dialogs::Scripted boxes;
                 boxes.answers = {3};   // DELETE, and the programs that use it play GENERIC
                 QTest::mouseClick(window.button(QStringLiteral("DELETE"))->Overlay(), Qt::LeftButton);
             },
             [this](Amplifier& amp) {
                 Parts parts = MemoryParts(amp);
                 parts.insert(RecordParts());
                 return parts;
             }},
        };
    }

    // The amplifier of the kind listed in the slot, off-line, its memory prepared.
    Amplifier& List(const Kind& kind, bool usb)
    {
        ResetAll();
        auto& dev = usb ? ListUsb(Slot, 3, kind.model) : ListLan(Slot, kind.model);
        Conn(Slot).UniqueId.clear();
        kind.prepare(*dev.amp);
        return *dev.amp;
    }
    // Connected as the device window connects, unless the path is the connect.
    bool Ready(const Kind& kind, Amplifier& amp)
    {
        if (!kind.connects)
            ConnectOne(Slot);
        amp.Recorder().Clear();
        return kind.connects || Conn(Slot).OnLine != 0;
    }

    // The reads of a run of the path, in transfers: the runs of reads between other frames.
    static std::vector<std::vector<int>> Transfers(const std::vector<QByteArray>& frames)
    {
        std::vector<std::vector<int>> runs;
        int reads = 0;
        bool inRun = false;
        for (const QByteArray& frame : frames) {
            const bool read = frame.size() > 3 && uint8_t(frame[3]) == CmdReadBlock;
            if (read && !inRun)
                runs.emplace_back();
            if (read)
                runs.back().push_back(reads++);
            inRun = read;
        }
        return runs;
    }

    struct Clean {
        Parts before, after;
        std::vector<std::vector<int>> transfers;
    };
    Clean CleanRun(const Kind& kind, bool usb)
    {
        Amplifier& amp = List(kind, usb);
        Clean clean;
        EXPECT_TRUE(Ready(kind, amp)) << "the clean link's connect";
        clean.before = kind.parts(amp);
        kind.run(amp);
        EXPECT_NE(Conn(Slot).OnLine, 0) << "the clean link failed";
        clean.after = kind.parts(amp);
        clean.transfers = Transfers(amp.Frames());
        h.Host().Stop(h[Slot].amp);
        return clean;
    }

    // The reads a copy follows in a transfer: its first, a middle one, the second-to-last, the
    // last, each once.
    std::vector<int> Positions(const std::vector<int>& reads)
    {
        const int n = int(reads.size());
        std::set<int> at{0, n - 1, std::max(0, n - 2)};
        if (n > 3)
            at.insert(std::uniform_int_distribution<int>(1, n - 3)(random_));
        std::vector<int> positions;
        for (int i : at)
            positions.push_back(reads[size_t(i)]);
        return positions;
    }

    // The first part that is neither as before nor as the clean run left it (or, for a path
    // that ended on-line, not as the clean run left it); empty when there is none.
    static QString Wrong(const Parts& now, const Clean& clean, bool onLine)
    {
        for (auto part = clean.after.begin(); part != clean.after.end(); ++part) {
            const QByteArray value = now.value(part.key());
            if (value != part.value() && (onLine || value != clean.before.value(part.key())))
                return part.key();
        }
        return {};
    }

    std::mt19937 random_{Seed()};
    QByteArray noise_;   // FillMemory's random bytes, made once
};

TEST_F(TransferFuzz, ARepeatedReplyLeavesWhatTheAmplifierHoldsOrNothing)
{
    QElapsedTimer clock;
    clock.start();
    int cases = 0, onLine = 0;
    for (const Kind& kind : Kinds()) {
        for (const bool usb : {false, true}) {
            if (usb && !kind.overUsb)
                continue;
            const char* link = usb ? "USB" : "LAN";
            SCOPED_TRACE(testing::Message() << kind.name << " over " << link);
            const Clean clean = CleanRun(kind, usb);
            ASSERT_FALSE(clean.transfers.empty());
            std::vector<int> hits;
            random_.seed(Seed());
            for (const auto& transfer : clean.transfers)
                for (int read : Positions(transfer))
                    hits.push_back(read);
            for (int read : hits) {
                SCOPED_TRACE(testing::Message() << "the copy follows read " << read + 1);
                Amplifier& amp = List(kind, usb);
                ASSERT_TRUE(Ready(kind, amp));
                ASSERT_EQ(Wrong(kind.parts(amp), {{}, clean.before, {}}, true).toStdString(), "") << "differs before the path";
                amp.SetFaults({.repeatAheadMs = CopyAheadMs, .onlyCode = CmdReadBlock, .remaining = 1, .after = read});
                kind.run(amp);
                const bool online = Conn(Slot).OnLine != 0;
                EXPECT_EQ(Wrong(kind.parts(amp), clean, online).toStdString(), "")
                    << (online ? "a path that ended on-line left another " : "a path that failed left another ");
                ++cases;
                onLine += online ? 1 : 0;
                h.Host().Stop(h[Slot].amp);
            }
        }
    }
    // The copy always stands in for a reply or comes in ahead of one that is not a read's: the
    // link is never found in step, and no path ends on-line.
    EXPECT_EQ(onLine, 0);
    std::cout << cases << " cases: " << onLine << " ended on-line, " << cases - onLine << " failed as links, in "
              << clock.elapsed() << " ms" << std::endl;
}

} // namespace
