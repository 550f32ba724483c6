/*
 * Positions widgets in two ways and colours them through their palette. place() attaches a
 * PlacementKeeper, which watches the parent's events and recomputes the widget's geometry from
 * fractions of the parent's size. Packer uses a vertical layout with one stretch item: top()
 * inserts before it and bottom() after it, so the free room stays between the two groups.
 */
#include "ui/placement.hpp"

#include <QEvent>
#include <cmath>

namespace mg {
namespace {

// Re-applies a placement whenever the parent is resized or a child asks for a new size.
class PlacementKeeper : public QObject {
  public:
    // The keeper is a child of the widget and is destroyed with it. The widget must already have
    // its parent, which is used at once and is the one watched from then on.
    PlacementKeeper(QWidget* widget, const Placement& placement)
        : QObject(widget), widget_(widget), placement_(placement) {
        widget->parentWidget()->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        // LayoutRequest tells of a child whose size hint changed; Show catches up with changes
        // made while the parent was hidden.
        if (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show) {
            apply();
        }
        // The event is only observed: true would keep it from the parent itself and from other
        // filters.
        return false;
    }

  private:
    void apply() {
        const QWidget* parent = widget_->parentWidget();
        // The maximum is applied last and wins. A fixed size comes out as itself, and the -1 hint
        // of a plain widget becomes 0.
        const QSize natural = widget_->sizeHint()
                                  .expandedTo(widget_->minimumSizeHint())
                                  .expandedTo(widget_->minimumSize())
                                  .boundedTo(widget_->maximumSize());
        // Decided for each axis alone, so a widget can take its width from the parent and keep its
        // natural height.
        const bool sized_x = placement_.relwidth != 0 || placement_.extra_width != 0;
        const bool sized_y = placement_.relheight != 0 || placement_.extra_height != 0;
        const int width =
            sized_x ? static_cast<int>(std::lround(placement_.relwidth * parent->width())) +
                          placement_.extra_width
                    : natural.width();
        const int height =
            sized_y ? static_cast<int>(std::lround(placement_.relheight * parent->height())) +
                          placement_.extra_height
                    : natural.height();
        const auto anchor_x = static_cast<double>(std::lround(placement_.relx * parent->width()) +
                                                  placement_.offset_x);
        const auto anchor_y = static_cast<double>(std::lround(placement_.rely * parent->height()) +
                                                  placement_.offset_y);
        // Centring is the default for an axis without an edge flag. Right-anchored at 760 with
        // width 40, x is 720; centred on 475 with height 25, y is 462.5.
        double x = anchor_x - width / 2.0;
        double y = anchor_y - height / 2.0;
        if (placement_.anchor & Qt::AlignLeft) {
            x = anchor_x;
        } else if (placement_.anchor & Qt::AlignRight) {
            x = anchor_x - width;
        }
        if (placement_.anchor & Qt::AlignTop) {
            y = anchor_y;
        } else if (placement_.anchor & Qt::AlignBottom) {
            y = anchor_y - height;
        }
        // floor moves half pixels the same way on both sides of zero: 462.5 gives 462 and -2.5
        // gives -3, where the cast alone would give -2.
        const QRect wanted(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), width,
                           height);
        if (widget_->geometry() != wanted) {
            widget_->setGeometry(wanted);
        }
    }

    QWidget* widget_;
    Placement placement_;
};

}  // namespace

void place(QWidget* widget, const Placement& placement) {
    // Call this once per widget: a second call adds another keeper beside the first, and both
    // would set the geometry.
    new PlacementKeeper(widget, placement);
}

// The layout installs itself on the parent, so a parent takes one Packer and no other layout.
// Margins and spacing are zero to leave the paddings as the only gaps.
Packer::Packer(QWidget* parent)
    : layout_(new QVBoxLayout(parent)),
      stretch_(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addItem(stretch_);
}

void Packer::top(QWidget* widget, int pad_above, int pad_below) {
    // Looked up each time because it moves: the first call fills places 0 to 2 and pushes the
    // stretch to 3, where the next one inserts.
    int index = layout_->indexOf(stretch_);
    layout_->insertSpacing(index++, pad_above);
    layout_->insertWidget(index++, widget, 0, Qt::AlignHCenter);
    layout_->insertSpacing(index, pad_below);
}

void Packer::bottom(QWidget* widget, int pad_above, int pad_below) {
    // Each widget packed at the bottom sits above the ones packed there before it.
    int index = layout_->indexOf(stretch_) + 1;
    layout_->insertSpacing(index++, pad_above);
    layout_->insertWidget(index++, widget, 0, Qt::AlignHCenter);
    layout_->insertSpacing(index, pad_below);
}

void paint(QWidget* widget, const QColor& background, const QColor& foreground) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, foreground);
    widget->setPalette(palette);
    // Without this a child widget does not fill its background, and the Window colour would not
    // show.
    widget->setAutoFillBackground(true);
}

QWidget* make_frame(QWidget* parent, const QString& name, const QColor& background) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(name);
    paint(frame, background);
    return frame;
}

}  // namespace mg
