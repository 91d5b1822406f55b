#pragma once
// The worked example of the settings-file format: two entries and the fixed keys, as a
// settings file saved from the example state holds it. Tests of the format and of the
// control panel compare against the same bytes.
#include <QByteArray>

namespace zelmor::test {

// Lines written with "\n" turned into CR LF, as settings files end every line.
inline QByteArray crlf(const char* lines) { return QByteArray(lines).replace("\n", "\r\n"); }

inline const char* const kWorkedExample =
    "[FILES]\n"
    "C:\\Videos\\first.avi,NONE,0,False,0,0,True,500,0,0,True,True\n"
    "C:\\Videos\\second clip.avi,15,2,True,10,250,False,300,3675,2280,False,False\n"
    "\n"
    "[SETTINGS]\n"
    "Sequence=True\n"
    "Loop=True\n"
    "FullScreen=False\n"
    "ConstantSettings=False\n"
    "ConstantDisplay=False\n"
    "ControlTop=675\n"
    "ControlLeft=135\n"
    "ControlHeight=3030\n"
    "ControlState=0\n"
    "ControlVisible=True\n"
    "DisplayTop=4170\n"
    "DisplayLeft=180\n"
    "DisplayState=0\n";

}  // namespace zelmor::test
