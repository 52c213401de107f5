#pragma once

// A small submission model for the bar: two snapshot modules (the second without
// documents), a document whose title holds "~~", ids that are suffixes of each other, a
// revisions tree and a lifecycle with two versions of one document.
namespace rv::testing {

inline const char* const kNavbarModel = R"(<mirv>
  <lifecycle>
    <node id="lm1" top="m1" title="Module 1" token="m1">
      <leaf id="v1" thread="t1" top="m1" title="Cover v1" href="0001/m1/cover.pdf"
            variation="replaced" operation="new" filesize="900"/>
      <leaf id="d1" thread="t1" top="m1" title="Cover" href="0002/m1/cover.pdf"
            variation="current" operation="replace" filesize="1000"/>
      <leaf id="xd1" thread="t2" top="m1" title="Form ~~ A" href="0002/m1/form.pdf"
            variation="current" operation="new" filesize="500"/>
    </node>
  </lifecycle>
  <snapshot>
    <node id="m1" top="m1" title="Module 1" token="m1">
      <node id="h11" top="m1" title="Letters" token="">
        <leaf id="d1" thread="t1" top="m1" title="Cover" href="0002/m1/cover.pdf"
              variation="current" operation="replace" filesize="1000"/>
        <leaf id="xd1" thread="t2" top="m1" title="Form ~~ A" href="0002/m1/form.pdf"
              variation="current" operation="new" filesize="500"/>
      </node>
    </node>
    <node id="m2" top="m2" title="Module 2" token="m2"/>
  </snapshot>
  <revisions>
    <node id="s0002" top="s0002" title="0002" token="">
      <leaf id="r1" thread="t1" top="s0002" title="Cover" href="0002/m1/cover.pdf"
            variation="current" operation="replace" filesize="1000"/>
    </node>
  </revisions>
</mirv>
)";

} // namespace rv::testing
