# GSI-8: angles in gon, then a full measurement in sexagesimal degrees.
model 0x00010004
> p<CR><LF>
< 21..02+10000000 22..02+10000000 
= 1
? ReadingHz 90
? ReadingV 90
> u<CR><LF>
< 21..04+04500000 22..04+09000000 31..00+00025000 
= 1
? ReadingSlope 25
? TrackSlope 25
> u<CR><LF>
< 21..04+04500000 22..04+09000000 31..05+00025000 
= 0
< ?
= 0
