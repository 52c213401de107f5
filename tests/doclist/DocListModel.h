/*
 * Supplies the XML model that the document-list fixture loads in SetUp, in three sections that
 * each band fills from: lifecycle versions, the current snapshot of modules, and per-sequence
 * revisions. Entries reuse ids across sections, so that filling with "*" has to skip a repeated
 * document: d1 appears in both the snapshot and sequence 0001. The heading h-1 is also reused
 * under both sequences, which makes the revisions band tell its folders apart by their top value.
 * The leaf attributes variation, operation and filesize drive the icons, colours, tooltips and
 * size totals that the tests compare.
 */
#pragma once

// A small submission model: two modules in the snapshot (one heading left empty, one
// document with too short an href, one module whose title is too short to be a root), two
// sequences in the revisions with a heading id holding "-", and the lifecycle.
namespace rv::testing {

// In the snapshot band the listed sizes add up to 1000 + 2000 + 500 + 10 = 3510, because d4 is
// skipped. Lifecycle leaves share a thread attribute when they are versions of one document, as v1
// and v2 do under t1. The variation text of v3 differs from the other leaves' values, and that
// case is what gives v3 its own colour.
inline const char* const kDocListModel = R"(<mirv>
  <lifecycle>
    <node id="lm1" top="m1" title="Module 1" token="m1-administrative-information">
      <node id="lh11" top="m1" title="Cover versions" token="">
        <leaf id="v1" thread="t1" top="m1" title="Cover v1" href="0001/m1/cover.pdf"
              variation="replaced" operation="new" filesize="900"/>
        <leaf id="v2" thread="t1" top="m1" title="Cover v2" href="0002/m1/cover.pdf"
              variation="current" operation="replace" filesize="1000"/>
        <leaf id="v3" thread="t2" top="m1" title="Withdrawn" href="0002/m1/old.pdf"
              variation="no longer relevant to the review" operation="delete" filesize="5"/>
        <node id="lh12" top="m1" title="Nested heading" token="">
          <leaf id="v4" thread="t3" top="m1" title="Nested doc" href="0001/m1/n.pdf"
                variation="current" operation="new" filesize="7"/>
        </node>
      </node>
    </node>
  </lifecycle>
  <snapshot>
    <node id="m1" top="m1" title="Module 1" token="m1#45;admin">
      <node id="h11" top="m1" title="Cover" token="">
        <leaf id="d1" top="m1" title="Cover Letter" href="m1/cover.pdf" variation="current"
              operation="new" filesize="1000" serial-number="1" submission-date="2024-01-01"/>
        <leaf id="d2" top="m1" title="Application Form" href="m1/form.pdf" variation="current"
              operation="replace" filesize="2000"/>
      </node>
      <node id="h12" top="m1" title="Empty heading" token=""/>
    </node>
    <node id="m2" top="m2" title="Module 2" token="">
      <leaf id="d3" top="m2" title="Summary" href="m2/sum.xml" variation="replaced"
            operation="new" filesize="500"/>
      <leaf id="d4" top="m2" title="Short href" href="ab" filesize="1"/>
    </node>
    <node id="x" top="x" title="XY" token="">
      <leaf id="d5" top="x" title="Orphan" href="x/orphan.pdf" variation="current"
            operation="new" filesize="10"/>
    </node>
  </snapshot>
  <revisions>
    <node id="R0001" top="0001" title="Sequence 0001" token="0001">
      <node id="h-1" top="0001" title="Heading with dash" token="">
        <leaf id="d1" top="0001" title="Cover Letter" href="0001/m1/cover.pdf"
              variation="current" operation="new" filesize="1000"/>
      </node>
    </node>
    <node id="R0002" top="0002" title="Sequence 0002" token="0002">
      <node id="h-1" top="0002" title="Heading with dash" token="">
        <leaf id="d6" top="0002" title="Letter 2" href="0002/m1/l2.pdf" variation="current"
              operation="new" filesize="20"/>
      </node>
    </node>
  </revisions>
</mirv>)";

} // namespace rv::testing
