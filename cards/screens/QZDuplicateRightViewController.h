#pragma once

#include "kit/views/GestureRecognizer.h"
#include "kit/views/TableView.h"
#include "kit/views/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class PanGestureRecognizer;
}
class QZBossElement;

// What the guide side panel tells its owner; the one method is optional.
class QZDuplicateRightViewControllerDelegate {
public:
    virtual ~QZDuplicateRightViewControllerDelegate() = default;

    struct TouchWithString {
        virtual ~TouchWithString() = default;
        // An entry with a guide address was tapped.
        virtual void touchWithString(const std::string& url) = 0;
    };
};

// The side panel of the guides: a 156-point orange strip at the right edge with the entries
// of one group, sliding in and out at 500 points per second; a drag that starts near its left
// edge pulls it to the right, and past 30 points it hides. Main thread only.
class QZDuplicateRightViewController
    : public kit::ViewController,
      public kit::TableViewDataSource,
      public kit::TableViewDelegate,
      public kit::TableViewDelegate::DidSelectRowAtIndexPath,
      public kit::GestureRecognizerDelegate,
      public kit::GestureRecognizerDelegate::ShouldReceiveTouch,
      public kit::GestureRecognizerDelegate::ShouldRecognizeSimultaneouslyWithGestureRecognizer {
public:
    static constexpr double kWidth = 156;
    static constexpr double kTop = 46;
    // Points per second.
    static constexpr double kSpeed = 500;
    // A drag is taken only when it starts this near the panel's left edge.
    static constexpr double kGripWidth = 50;
    // A drag farther than this to the right hides the panel when it ends.
    static constexpr double kHideDistance = 30;

    static std::shared_ptr<QZDuplicateRightViewController> create();

    std::vector<std::shared_ptr<QZBossElement>> array_main;
    bool bool_hidden = true;
    bool bool_animationLock = false;
    std::shared_ptr<kit::TableView> tableView_main;
    std::weak_ptr<QZDuplicateRightViewControllerDelegate> delegate;

    void showView();
    void hiddenView();
    // Slides to where `bool_hidden` says; nothing moves when the panel is there already.
    void changeView();
    // Shows the entries and slides the panel in.
    void resetWithArray(std::vector<std::shared_ptr<QZBossElement>> array);
    void gestureRecognizerDidPan(kit::PanGestureRecognizer& recognizer);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;
    // kit::GestureRecognizerDelegate::ShouldReceiveTouch:
    bool shouldReceiveTouch(kit::GestureRecognizer& recognizer, kit::Touch& touch) override;
    // kit::GestureRecognizerDelegate::ShouldRecognizeSimultaneouslyWithGestureRecognizer:
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                            kit::GestureRecognizer& other) override;

protected:
    QZDuplicateRightViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    void addTableView();
    void addPanGestureToView();
};
