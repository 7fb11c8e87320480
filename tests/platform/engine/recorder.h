/*
 * Turns engine callbacks into "label.Call" entries, so recorders that share a journal show the
 * order of calls between objects. The per-frame calls are also counted, whether or not they are
 * written.
 */
#pragma once
// A component that writes every lifecycle call it receives into a shared journal.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public platform::Component {
  public:
    // With recordFrames false the journal keeps only calls such as Awake and OnDestroy, while the
    // counters still advance.
    Recorder(Journal* journal, std::string label, bool recordFrames = true)
        : journal_(journal), label_(std::move(label)), recordFrames_(recordFrames) {}

    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;

  protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override {
        ++updates;
        if (recordFrames_)
            Write("Update");
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        if (recordFrames_)
            Write("FixedUpdate");
    }
    void LateUpdate() override {
        ++lateUpdates;
        if (recordFrames_)
            Write("LateUpdate");
    }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

  private:
    void Write(const char* what) { journal_->push_back(label_ + "." + what); }
    // Not owned and not checked for null; it must outlive the component, whose OnDestroy still
    // writes to it.
    Journal* journal_;
    std::string label_;
    bool recordFrames_;
};

}  // namespace test
