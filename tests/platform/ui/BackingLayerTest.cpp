#include <gtest/gtest.h>

#include <tessaline/platform/ui/Layer.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace {

using namespace tessaline::platform::ui;

// A view drawn by a gradient, set up the way a subclass does it: after its base has styled the
// default layer.
class GradientView : public View {
public:
    GradientView() : View({0, 0, 100, 40}) {
        setClipsToBounds(true);
        layer().setCornerRadius(5);
        layer().setBorderWidth(1);
        layer().setBorderColor(Color::white());
        layer().addSublayer(badge_);
        replaceLayer(GradientLayer::create());
    }

    std::shared_ptr<Layer> badge_ = Layer::create();
};

TEST(BackingLayerTest, ASubclassLayerTakesOverWhatTheDefaultLayerHeld) {
    GradientView view;
    auto* gradient = dynamic_cast<GradientLayer*>(&view.layer());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->frame(), (Rect{0, 0, 100, 40}));
    EXPECT_TRUE(view.clipsToBounds());
    EXPECT_EQ(gradient->cornerRadius(), 5);
    EXPECT_EQ(gradient->borderWidth(), 1);
    EXPECT_EQ(gradient->borderColor(), Color::white());
    ASSERT_EQ(gradient->sublayers().size(), 1u);
    EXPECT_EQ(gradient->sublayers()[0], view.badge_);
    EXPECT_EQ(view.badge_->superlayer(), gradient);

    // The frame keeps following the view.
    view.setFrame({10, 10, 200, 52});
    EXPECT_EQ(gradient->frame(), (Rect{10, 10, 200, 52}));
}

} // namespace
