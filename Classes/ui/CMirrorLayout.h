#pragma once
// Right-to-left reading for documents laid out as rows of a caption and its
// value: in a language written right to left the caption comes first on the
// right, the value on the left.
namespace eng {
class Node;
}

class CMirrorLayout {
public:
    // Whether the device language is written right to left (Arabic).
    static bool languageReadsRightToLeft();
    // Whether the document is one of the caption-and-value documents that
    // mirror for such a language.
    static bool mirrorsForRightToLeft(const char* file);
    // Mirrors the document's layout from left to right in place: every
    // child's place and anchor across its parent, and tilts reversed.
    // Buttons and labels keep their inside as it is.
    static void mirror(eng::Node* root);
};
