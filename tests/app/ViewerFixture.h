#pragma once

// The viewer's window on the sample submission, offscreen, with every modal wait scripted.
#include "core/DocumentPane.h"
#include "core/HostObject.h"
#include "core/SampleSubmission.h"
#include "core/ViewerWindow.h"
#include "doclist/MIRVVList.h"
#include "navbar/MirvBand.h"
#include "navbar/MirvBar.h"
#include "navbar/SimpleSelector.h"
#include "platform/automation/Dispatch.h"
#include "support/ScriptedModalDriver.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace rv::app::testing {

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(state.isValid());
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
        sample = sampleSubmissionFolder();
        ASSERT_FALSE(sample.isEmpty());
    }
    // Opens the sample in a window of the usual size, with the polls stopped so the test
    // ticks them itself.
    void openSample(const QString& folder = {})
    {
        window = std::make_unique<ViewerWindow>();
        // Not beside the library, where every run of this build writes.
        window->logger().SetLogFilePath(state.filePath("Logs"));
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(window->openSubmission(folder.isEmpty() ? sample : folder));
        for (MirvBand* band : window->bar()->findChildren<MirvBand*>()) {
            band->Ctoc()->TimerSelection()->stop();
            band->SelectorControl()->TimerEnabled()->stop();
        }
        window->bar()->TimerEnabled()->stop();
    }
    MirvBand* band(const char* getter) const
    {
        return qobject_cast<MirvBand*>(objectFromVariant(callByName(window->bar(), getter)));
    }
    MIRVVList& list(const char* getter) const { return *band(getter)->Ctoc(); }

    QTemporaryDir state;
    QString sample;
    ScriptedModalDriver driver;
    std::unique_ptr<ViewerWindow> window;
};

} // namespace rv::app::testing
