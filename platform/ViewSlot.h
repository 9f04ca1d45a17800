// Logic reaches a window only through that window's view interface: an abstract class in the
// logic layer, implemented by the window. The window registers itself for its lifetime with a
// ViewRegistration, which clears the slot again when the window goes; logic calls through the
// slot, and a call while no window is registered does nothing (or answers the given fallback).
//
//   // logic header                                   // window
//   class DeviceWindowHost { virtual void ShowName(int16_t, const QString&) = 0; ... };
//   inline ViewSlot<DeviceWindowHost> WindowHost{"FrmDevice"};
//   WindowHost.Call(&DeviceWindowHost::ShowName, slot, name);
//                                                     ViewRegistration<DeviceWindowHost> reg_{WindowHost, this};
//
// Every slot is listed by name, so the wiring test can check which ones a running program has
// registered. Slots are program-wide objects that live as long as the program.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class ViewSlotBase {
public:
    explicit ViewSlotBase(const char* window) : window_(window) { All().push_back(this); }
    ViewSlotBase(const ViewSlotBase&) = delete;
    ViewSlotBase& operator=(const ViewSlotBase&) = delete;

    const char* Window() const { return window_; }
    bool Registered() const { return view_ != nullptr; }

    // Every slot of the program.
    static std::vector<const ViewSlotBase*>& All()
    {
        static std::vector<const ViewSlotBase*> all;    // not "slots", which Qt defines away
        return all;
    }

protected:
    const char* window_;
    void* view_ = nullptr;
};

template <typename View>
class ViewRegistration;

template <typename View>
class ViewSlot : public ViewSlotBase {
public:
    explicit ViewSlot(const char* window) : ViewSlotBase(window) {}

    View* get() const { return static_cast<View*>(view_); }
    explicit operator bool() const { return view_ != nullptr; }

    // Calls a member of the registered view; nothing when none is registered.
    template <typename Member, typename... Args>
    void Call(Member member, Args&&... args) const
    {
        if (View* view = get())
            std::invoke(member, view, std::forward<Args>(args)...);
    }

    // The answer of a member of the registered view, or fallback when none is registered.
    template <typename Member, typename Result, typename... Args>
    Result Ask(Member member, Result fallback, Args&&... args) const
    {
        if (View* view = get())
            return std::invoke(member, view, std::forward<Args>(args)...);
        return fallback;
    }

private:
    friend class ViewRegistration<View>;
    void Set(View* view) { view_ = view; }
};

// Registers a view for the lifetime of this object (a member of the window); the slot gets its
// previous view back when the object goes.
template <typename View>
class ViewRegistration {
public:
    ViewRegistration(ViewSlot<View>& slot, View* view) : slot_(slot), view_(view), previous_(slot.get()) { slot_.Set(view_); }
    ~ViewRegistration()
    {
        if (slot_.get() == view_)
            slot_.Set(previous_);
    }
    ViewRegistration(const ViewRegistration&) = delete;
    ViewRegistration& operator=(const ViewRegistration&) = delete;

private:
    ViewSlot<View>& slot_;
    View* view_;
    View* previous_;
};
