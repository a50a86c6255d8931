/*
 * Keeps a local copy of the shown layer's step values, links and accents, together with the
 * length, the shown layer and each layer's playing step, and paints them. Most of this is filled
 * from the GUI interface at construction and refreshed through parameter bindings. The pointer
 * calls turn positions into steps with the seqgraph helpers. A press below the band starts a tool
 * drag that writes values locally and sends them as parameter edits, while a press on the length
 * bar starts a length drag. Resting over a step starts a polling timer that shows the value bubble
 * once the configured delay has passed.
 */
#include "editor/sequencer/CorvanSequencerGraphComponent.h"

#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace P = ParameterIndex;
using namespace seqgraph;

CorvanSequencerGraphComponent::CorvanSequencerGraphComponent(MVGuiInterface* gui)
    : gui_(gui), bindings_(gui, this) {
    for (int i = 0; i < kSteps; ++i) {
        // Values and accents start from what the parameters hold; links start unset and arrive
        // only through setStepLink.
        values_[static_cast<size_t>(i)] = gui_->getParameter(P::kSequencerFirstStep + i);
        accents_[static_cast<size_t>(i)] = isMarked(gui_->getParameter(P::kSequencerFirstAccent + i));
    }
    lengthIndex_ = stepOf(gui_->getParameter(P::kSequencerLength), kSteps);
    // A page made while the Lower layer is shown must outline Lower's playing step from the start.
    shownLayer_ = stepOf(gui_->getParameter(P::kShownLayer), 2);
    // Step values, the length, both playing steps and the shown layer are bound. Accents and links
    // are not bound and reach the graph through their setters.
    bindings_.bindRange(P::kSequencerFirstStep, kSteps);
    for (int id : {P::kSequencerLength, P::kUpperSequencerStep, P::kLowerSequencerStep, P::kShownLayer})
        bindings_.bind(id);
}

CorvanSequencerGraphComponent::~CorvanSequencerGraphComponent() {
    bindings_.unbindAll();
    stopTimer();
}

void CorvanSequencerGraphComponent::setStepLink(int step, bool linked) {
    links_[static_cast<size_t>(step)] = linked;
    repaint();
}

void CorvanSequencerGraphComponent::setStepAccent(int step, bool accented) {
    accents_[static_cast<size_t>(step)] = accented;
    repaint();
}

// Each step is stored and sent as its own parameter edit, and one repaint then covers them all.
void CorvanSequencerGraphComponent::randomiseSteps() {
    juce::Random& random = juce::Random::getSystemRandom();
    for (int i = 0; i < kSteps; ++i) {
        setStep(i, random.nextFloat());
        sendStep(i);
    }
    repaint();
}

void CorvanSequencerGraphComponent::clearSteps() {
    for (int i = 0; i < kSteps; ++i) {
        // 0.5 is also the value the eraser writes.
        setStep(i, 0.5f);
        sendStep(i);
    }
    repaint();
}

// Only stores the value; sendStep tells the GUI. Pen and eraser pair the two per step, while the
// line tool stores during the drag and sends on release.
void CorvanSequencerGraphComponent::setStep(int step, float value) { values_[static_cast<size_t>(step)] = value; }

void CorvanSequencerGraphComponent::sendStep(int step) {
    gui_->notifyParameterEdit(MVGuiInterface::kNewValue, P::kSequencerFirstStep + step,
                              values_[static_cast<size_t>(step)]);
}

void CorvanSequencerGraphComponent::press(juce::Point<int> at) {
    // Does nothing while seqgraph::takesInput rejects the current step width and height.
    if (!takesInput()) return;
    if (at.y < kGridTop) {
        // In the band above the grid, only a press on the length bar starts a length drag.
        drag_ = isOnLengthBar(at.x, lengthIndex_, stepWidth_) ? Drag::Length : Drag::None;
    } else {
        drag_ = Drag::Tool;
        // The press point is both the line tool's fixed end and the pen's last position.
        const PointerStep anchor = pointerStep(at, stepWidth_, getHeight());
        anchorStep_ = currentStep_ = anchor.step;
        anchorValue_ = currentValue_ = anchor.value;
        // The bubble opens on a press only when this setting reads yes, which is its default.
        if (gui_->getStringSetting(guisettings::kShowPopupOnClick, guisettings::kYes) == guisettings::kYes)
            gui_->showTextBubble(stepText(anchor.step, anchor.value), this);
        // Ends any pending hover, so its timer cannot replace this bubble.
        cancelHover();
        // Applied at once: previous and current are equal here, so the pen or eraser writes only
        // the pressed step. For example, a press on step 7 sets and sends step 7.
        applyTool(at);
    }
    repaint();
}

void CorvanSequencerGraphComponent::drag(juce::Point<int> at) {
    if (!takesInput()) return;
    if (drag_ == Drag::Length) {
        lengthIndex_ = lengthIndexAt(at.x, stepWidth_);
        // The length is sent on every move, not held back until release.
        gui_->notifyParameterEdit(MVGuiInterface::kNewValue, P::kSequencerLength, lengthValue(lengthIndex_));
    } else if (drag_ == Drag::Tool) {
        applyTool(at);
    }
    repaint();
}

// The line is sent whole once it is drawn: while it is dragged its steps come and go.
void CorvanSequencerGraphComponent::release() {
    // Only a line drag sends on release; pen and eraser steps were sent as they were drawn.
    const bool drewLine = drag_ == Drag::Tool && tool_ == SequencerTool::Line;
    drag_ = Drag::None;
    if (!drewLine) return;
    // Every step is sent, including those the line reset to the layer's values.
    for (int i = 0; i < kSteps; ++i) sendStep(i);
}

void CorvanSequencerGraphComponent::applyTool(juce::Point<int> at) {
    const PointerStep previous{currentStep_, currentValue_};
    const PointerStep current = pointerStep(at, stepWidth_, getHeight());
    currentStep_ = current.step;
    currentValue_ = current.value;
    gui_->setTextBubbleText(stepText(current.step, current.value));
    switch (tool_) {
    case SequencerTool::Pen:
    case SequencerTool::Eraser: stroke(previous, current); break;
    case SequencerTool::Line: {
        // The line runs from the press point to the pointer. Steps inside it take its values,
        // steps outside it are reloaded from the parameters, and none of them is sent until
        // release.
        const LineSpan line = lineSpan(anchorStep_, anchorValue_, current.step, current.value);
        // A line that covers one step is sent at once, like a pen stroke.
        if (line.lo == line.hi) {
            setStep(line.lo, line.loValue);
            sendStep(line.lo);
            break;
        }
        // Steps the line has left again go back to what the layer holds.
        for (int i = 0; i < kSteps; ++i)
            setStep(i, line.contains(i) ? line.valueAt(i) : gui_->getParameter(P::kSequencerFirstStep + i));
        break;
    }
    }
}

// A quick stroke moves several steps between two mouse events: every step it crossed since the last one takes
// its share of the way between the two events' values (the eraser's centre), in the order the pen passed them.
void CorvanSequencerGraphComponent::stroke(PointerStep from, PointerStep to) {
    const LineSpan line = lineSpan(from.step, from.value, to.step, to.value);
    // Walks from the last event's step towards this one, in either direction.
    const int direction = to.step < from.step ? -1 : 1;
    // The step the last event fell on has its value already, unless this event falls on it again.
    for (int s = to.step == from.step ? to.step : from.step + direction;; s += direction) {
        // From step 3 to step 6, the loop visits 4 and 5, which take the line's values, and then
        // 6, which takes the pointer's own value. From 6 to 3 it visits 5, 4 and 3.
        const float drawn = s == to.step ? to.value : line.valueAt(s);
        // The eraser ignores the drawn value and puts each crossed step back to 0.5.
        setStep(s, tool_ == SequencerTool::Eraser ? 0.5f : drawn);
        sendStep(s);
        if (s == to.step) break;
    }
}

void CorvanSequencerGraphComponent::hover(juce::Point<int> at) {
    if (!takesInput()) return;
    // Over the length band, no bubble is offered and any shown one is hidden.
    if (at.y < kGridTop) {
        cancelHover();
        gui_->hideTextBubble();
        return;
    }
    // When hover bubbles are turned off in the settings, nothing is scheduled.
    if (gui_->getStringSetting(guisettings::kShowPopupOnOver, guisettings::kYes) != guisettings::kYes) return;
    const int step = pointerStep(at, stepWidth_, getHeight()).step;
    // Moving within the same step keeps the wait that is already running.
    if (step == hoverStep_) return;
    hoverStep_ = step;
    hoverStart_ = clock_();
    // 0 means "nothing pending", so a counter that reads 0 just now is taken as 1.
    if (hoverStart_ == 0) hoverStart_ = 1;
    // The delay setting is read anew for each step entered.
    hoverDelay_ = gui_->getIntSetting(guisettings::kPopupDelayTime, guisettings::kDefaultPopupDelayMs);
    // Restarts the 100 ms polling timer; timerCallback decides when the delay has passed.
    startTimer(kHoverTimerMs);
}

void CorvanSequencerGraphComponent::leave() {
    cancelHover();
    gui_->hideTextBubble();
}

// An idle graph runs no timer: whatever ends the hover stops it at once.
void CorvanSequencerGraphComponent::cancelHover() {
    // -1 matches no step, so the next hover over any step starts a fresh wait.
    hoverStart_ = 0;
    hoverStep_ = -1;
    stopTimer();
}

void CorvanSequencerGraphComponent::timerCallback() {
    // A tick that arrives after the hover was cancelled just stops the timer.
    if (hoverStart_ == 0) {
        stopTimer();
        return;
    }
    // Unsigned, so that the counter wrapping round does not hold the bubble back for ever.
    const juce::uint32 waited = clock_() - hoverStart_;
    // For example, a hover started at 4294967290 and read at 5 has waited 11. The check runs on
    // each 100 ms tick, so the bubble can appear up to one tick late.
    if (static_cast<juce::int64>(waited) <= static_cast<juce::int64>(hoverDelay_)) return;
    // The value is read when the bubble opens, so edits made during the wait are shown.
    gui_->showTextBubble(stepText(hoverStep_, values_[static_cast<size_t>(hoverStep_)]), this);
    // Clearing hoverStart_ while hoverStep_ stays means the same step shows its bubble once, until
    // the pointer reaches another step.
    hoverStart_ = 0;
    stopTimer();
}

void CorvanSequencerGraphComponent::parameterChanged(int index, float value) {
    // Each branch returns without repainting when the incoming value matches what is held.
    if (index >= P::kSequencerFirstStep && index < P::kSequencerFirstStep + kSteps) {
        // For example, the parameter kSequencerFirstStep + 4 updates step 4.
        float& stored = values_[static_cast<size_t>(index - P::kSequencerFirstStep)];
        if (stored == value) return;
        stored = value;
        repaint();
    } else if (index == P::kSequencerLength) {
        const int length = stepOf(value, kSteps);
        if (length == lengthIndex_) return;
        lengthIndex_ = length;
        repaint();
    } else if (index == P::kShownLayer) {
        const int layer = stepOf(value, 2);
        if (layer == shownLayer_) return;
        shownLayer_ = layer;
        repaint();
    } else if (index == P::kUpperSequencerStep || index == P::kLowerSequencerStep) {
        // Upper fills slot 0 and Lower fills slot 1, the slots that paint picks with shownLayer_.
        const int layer = index == P::kUpperSequencerStep ? 0 : 1;
        const int step = stepOf(value, kSteps);
        int& stored = playSteps_[static_cast<size_t>(layer)];
        if (step == stored) return;
        stored = step;
        // Steps tick over many times a second while a sequence runs: the hidden layer's cost nothing.
        if (layer == shownLayer_ && isVisible()) repaint();
    }
}

// The step width drives hit-testing and painting, and the third panel reads it for its box layout
// after setting these bounds.
void CorvanSequencerGraphComponent::resized() { stepWidth_ = seqgraph::stepWidth(getWidth()); }

void CorvanSequencerGraphComponent::paint(juce::Graphics& g) {
    const juce::Colour grey = CorvanLookAndFeel::getInstance()->greyColour;
    const int h = getHeight();
    const int sw = stepWidth_;
    const int mid = centreLine(h);
    const int gridRight = kSteps * sw + kFirstBarLeft;

    g.setFont(juce::Font(10.0f, juce::Font::plain));
    g.setColour(grey);
    // Shown counting from 1: index 15 reads "Length: 16".
    g.drawText("Length: " + juce::String(lengthIndex_ + 1), kFrameLeft, 0, kSteps * sw, 10,
               juce::Justification::centred, false);

    g.setColour(grey.withAlpha(0.5f));
    g.drawLine(static_cast<float>(kFrameLeft), static_cast<float>(mid), static_cast<float>(gridRight),
               static_cast<float>(mid));
    // The length bar covers lengthIndex_ + 1 steps: with sw = 10 and index 15 it is 160 wide.
    g.fillRoundedRectangle(static_cast<float>(kFirstBarLeft), static_cast<float>(kLengthBarTop),
                           static_cast<float>((lengthIndex_ + 1) * sw), static_cast<float>(kLengthBarHeight), 2.0f);
    g.drawRect(kFrameLeft, kGridTop, kSteps * sw + 1, h - kGridTop, 1);

    // Only the shown layer's playing step is marked.
    const int playStep = playSteps_[static_cast<size_t>(shownLayer_)];
    for (int i = 0; i < kSteps; ++i) {
        const auto s = static_cast<size_t>(i);
        // Accented steps get the full grey; the others get 80% opacity.
        g.setColour(accents_[s] ? grey : grey.withAlpha(0.8f));
        const juce::Rectangle<int> bar = barOf(i, values_[s], links_[s], sw, h);
        // The playing step is outlined rather than filled.
        if (i == playStep)
            g.drawRect(bar, 1);
        else
            g.fillRect(bar);
    }

    // The scale beside the grid: +1 at its top, 0 at the middle, -1 at the foot.
    g.drawText("+1", 0, kGridTop, 12, 10, juce::Justification::centredRight, false);
    g.drawText("0", 0, kGridTop + (h - 34) / 2, 12, 10, juce::Justification::centredRight, false);
    g.drawText("-1", 0, h - 10, 12, 10, juce::Justification::centredRight, false);
}

} // namespace corvex
