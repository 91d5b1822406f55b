#pragma once
// The engine tests' preamble: a probe (manual clock, null sound) whose engine has a generated
// file open. EngineFixture opens the file its test names; CodecEngineTest opens the file of
// each codec case, and skips a codec this build cannot write.
#include <gtest/gtest.h>

#include "engine_codecs.h"
#include "engine_probe.h"

namespace zelmor::media::test {

template <class Base = ::testing::Test>
class EngineFixture : public Base {
  protected:
    // A fatal failure when the file does not open (in SetUp: the test body does not run).
    void open(const testvideo::VideoParams& params) {
        const OpenResult r = engine.open(fixture(params));
        ASSERT_EQ(r.code, kErrNone) << r.message;
    }

    EngineProbe probe;
    MediaEngine& engine = probe.engine();
};

class CodecEngineTest : public EngineFixture<::testing::TestWithParam<CodecCase>> {
  protected:
    void SetUp() override {
        skipWithoutEncoder(params);
        if (IsSkipped()) return;
        open(params);
    }

    const testvideo::VideoParams& params = GetParam().params;
};

}  // namespace zelmor::media::test
