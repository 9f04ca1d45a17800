/*
 * Makes independent copies of the settings handles and plain-value snapshots of them. Clone goes
 * down to each point or band, while Params reads the nested objects at the moment of the call, so
 * an edit made through a shared handle shows in the next snapshot but not in one already taken.
 */
#include "platform/aeq/AeqSettings.h"

TargetSettings TargetSettings::Clone() const
{
    TargetSettings c;
    c.d_->params = d_->params;
    // Each point is cloned as well; copying its handle would leave both targets sharing one point.
    for (const auto& p : d_->points)
        c.d_->points.push_back(p.Clone());
    return c;
}

Aeq::TargetParams TargetSettings::Params() const
{
    Aeq::TargetParams p = d_->params;
    // The points come from the handles alone, so any list held in the stored params is dropped
    // first.
    p.points.clear();
    for (const auto& point : d_->points)
        p.points.push_back(point.Params());
    return p;
}

PostTargetSettings PostTargetSettings::Clone() const
{
    PostTargetSettings c;
    for (const auto& p : *d_)
        c.d_->push_back(p.Clone());
    return c;
}

std::vector<Aeq::PeqPointParams> PostTargetSettings::Params() const
{
    std::vector<Aeq::PeqPointParams> out;
    for (const auto& p : *d_)
        out.push_back(p.Params());
    return out;
}

CorrectionSettings CorrectionSettings::Clone() const
{
    CorrectionSettings c;
    c.d_->params = d_->params;
    c.d_->autoMinFrequency = d_->autoMinFrequency;
    c.d_->autoMaxFrequency = d_->autoMaxFrequency;
    for (const auto& b : d_->bands)
        c.d_->bands.push_back(b.Clone());
    return c;
}

Aeq::CorrectionParams CorrectionSettings::Params() const
{
    Aeq::CorrectionParams p = d_->params;
    p.bands.clear();
    for (const auto& b : d_->bands)
        p.bands.push_back(b.Params());
    return p;
}

Aeq::AeqParams AeqMainSettings::Params() const
{
    // Fields not assigned below, such as band, keep their AeqParams defaults.
    Aeq::AeqParams p;
    p.mode = d_->mode;
    p.correctionType = d_->correctionType;
    p.maxBoost = d_->maxBoost;
    p.window = d_->window.Params();
    p.smoothMagnitude = d_->smoothMagnitude.Params();
    p.smoothPhase = d_->smoothPhase.Params();
    p.target = d_->target.Params();
    p.postPoints = d_->post.Params();
    p.magnitude = d_->magnitude.Params();
    p.phase = d_->phase.Params();
    p.fir = d_->fir.Params();
    p.iir = d_->iir.Params();
    return p;
}
