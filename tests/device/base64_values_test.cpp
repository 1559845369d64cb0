// Base64 values of a pretty-printed reply: white space inside the value is
// skipped before decoding.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "rzcgi/device/camera_presets_ability.h"

namespace {

using Base64Values = fake::DeviceSession;

TEST_F(Base64Values, IndentedPresetNameDecodesWhole) {
    // "Front door" is "RnJvbnQgZG9vcg==", split over indented lines.
    device.Queue("get.ptz.preset",
                 fake::XmlReply(0, "<presetlist>\n  <preset>\n    <presetid>3</presetid>\n"
                                   "    <presetname>\n      RnJv bnQg\n\tZG9v cg==\n    </presetname>\n"
                                   "  </preset>\n</presetlist>"));
    PresetInfo presets[RZCGI_IOT_PRESET_MAX];
    ASSERT_EQ(RZCGIConfigGetIOTPresetList(handle, presets), 0);
    EXPECT_EQ(presets[0].presetid, 3);
    EXPECT_STREQ(presets[0].name, "Front door");
}

}  // namespace
