// A curve's values as the plots and the trace data keep them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

// A curve's values, shared by every plot that shows them and by every copy of the curve (a long
// response's traces run to megabytes, and six plots show them): read-only, new values come as a
// new vector.
class CurveValues {
public:
    CurveValues() = default;
    CurveValues(std::vector<double> values)
        : values_(values.empty() ? nullptr : std::make_shared<const std::vector<double>>(std::move(values)))
    {
    }
    CurveValues(std::initializer_list<double> values) : CurveValues(std::vector<double>(values)) {}
    // values shared already (an engine's results): held as they are, not copied
    explicit CurveValues(std::shared_ptr<const std::vector<double>> values)
        : values_(values && !values->empty() ? std::move(values) : nullptr)
    {
    }

    const std::vector<double>& Values() const { return values_ ? *values_ : None(); }
    size_t size() const { return Values().size(); }
    bool empty() const { return Values().empty(); }
    const double* data() const { return Values().data(); }
    double operator[](size_t i) const { return (*values_)[i]; }
    double front() const { return Values().front(); }
    double back() const { return Values().back(); }
    // the storage itself, for a curve's x axis
    std::shared_ptr<const std::vector<double>> Shared() const { return values_; }
    std::vector<double>::const_iterator begin() const { return Values().begin(); }
    std::vector<double>::const_iterator end() const { return Values().end(); }
    friend bool operator==(const CurveValues& a, const CurveValues& b) { return a.Values() == b.Values(); }
    friend bool operator==(const CurveValues& a, const std::vector<double>& b) { return a.Values() == b; }

private:
    static const std::vector<double>& None()
    {
        static const std::vector<double> none;
        return none;
    }
    std::shared_ptr<const std::vector<double>> values_;
};
