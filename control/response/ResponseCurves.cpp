#include "control/response/ResponseCurves.h"

#include "control/device/ModVar.h"
#include "platform/ModuleState.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Hands out curve storage from blocks of a few hundred curves and keeps given-back storage for
// the next curve. Blocks stay with the program (the curves live as long as it does).
class CurveStore {
public:
    float* Take()
    {
        if (!free_.empty()) {
            float* p = free_.back();
            free_.pop_back();
            std::memset(p, 0, CurveBytes);
            return p;
        }
        if (next_ == end_)
            NewBlock();
        float* p = reinterpret_cast<float*>(next_);
        next_ += CurveBytes;
        return p;  // fresh block memory is zero
    }

    void Give(float* p) { free_.push_back(p); }

    // Storage read by more than one curve: how many read it.
    bool Shared(const float* p) const { return owners_.contains(p); }
    void AddOwner(const float* p)
    {
        auto [it, added] = owners_.try_emplace(p, 2);
        if (!added)
            ++it->second;
    }
    // One curve stops reading p: the storage is given back with its last reader.
    void Release(float* p)
    {
        const auto it = owners_.find(p);
        if (it == owners_.end())
            Give(p);
        else if (--it->second == 1)
            owners_.erase(it);
    }

    static constexpr size_t PointBytes = ResponseGrid::PointCount * sizeof(float);

private:
    static constexpr size_t CurveBytes = (ResponseGrid::PointCount * sizeof(float) + 63) / 64 * 64;
    static constexpr size_t HugePage = size_t(2) << 20;
    static constexpr size_t BlockBytes = 8 * HugePage;

    void NewBlock()
    {
        char* block = nullptr;
#if defined(__linux__)
        // map one huge page more, to start the block on a huge-page boundary
        void* mapped = mmap(nullptr, BlockBytes + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mapped) + HugePage - 1) & ~(HugePage - 1));
        madvise(block, BlockBytes, MADV_HUGEPAGE);
#else
        block = static_cast<char*>(std::calloc(1, BlockBytes));
        if (!block)
            throw std::bad_alloc();
#endif
        next_ = block;
        end_ = block + BlockBytes / CurveBytes * CurveBytes;
    }

    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<float*> free_;
    std::unordered_map<const float*, uint32_t> owners_;   // shared storage only
};

CurveStore& Store()
{
    static CurveStore* store = new CurveStore;  // never destroyed: curves may outlive any order
    return *store;
}

// What every curve reads before it is first written.
const std::array<float, ResponseGrid::PointCount> ZeroCurve{};

template <typename Row>
void ClearRow(Row& row)
{
    for (Curve& c : row)
        c.Clear();
}

} // namespace

const float* Curve::Data() const
{
    return points_ ? points_ : ZeroCurve.data();
}

float* Curve::Write()
{
    ++generation_;
    if (!points_) {
        points_ = Store().Take();
    } else if (Store().Shared(points_)) {
        float* own = Store().Take();
        std::memcpy(own, points_, CurveStore::PointBytes);
        Store().Release(points_);
        points_ = own;
    }
    return points_;
}

void Curve::Clear()
{
    ++generation_;
    if (points_)
        Store().Release(points_);
    points_ = nullptr;
}

void Curve::ShareFrom(const Curve& source)
{
    if (&source == this)
        return;
    ++generation_;
    if (points_ == source.points_)
        return;
    if (points_)
        Store().Release(points_);
    points_ = source.points_;
    if (points_)
        Store().AddOwner(points_);
}

namespace ResponseCurves {

void ClearDevice(int16_t device)
{
    if (!ModVar::ValidSlot(device))
        return;
    ClearRow(BandMagnitude[device]);
    ClearRow(BandPhase[device]);
    ClearRow(XoverMagnitude[device]);
    ClearRow(XoverPhase[device]);
    ClearRow(FirMagnitude[device]);
    ClearRow(FirPhase[device]);
    ClearRow(ChannelMagnitude[device]);
    ClearRow(ChannelPhase[device]);
}

void ClearAll()
{
    for (int16_t d = 0; d < DeviceSlots; ++d)
        ClearDevice(d);
    LoudnessCurve.Clear();
    for (int g = 0; g < Groups; ++g) {
        ClearRow(GroupBandMagnitude[g]);
        ClearRow(GroupBandPhase[g]);
        GroupMagnitude[g].Clear();
        GroupPhase[g].Clear();
    }
    ClearRow(ViewAllMagnitude);
    ClearRow(ViewAllPhase);
    ViewAllChannelFlag.fill(0);
    ExternalIrPhaseWrapped.Clear();
}

void Reset()
{
    ClearAll();
    for (auto& shown : LoudnessCurveShown)
        shown.fill(0);
    ViewAllChannelFlag.fill(0);
}

} // namespace ResponseCurves

QTA_MODULE_RESET(ResponseCurves);
