# K-style requests and "|"-separated measurement records.
model 0x00800001
# A record without the distance is no answer to FMS
> FMS<LF>
< Hz|1.0000|V1|90.0000|DMS
= 0
> FMS<LF>
< SD|12.345|m|Hz|123.4530|V1|90.0000|DMS
= 1
? ReadingSlope 12.345
? ReadingHz 123.758333333
? ReadingV 90
> FMW<LF>
< Hz|3200|V1|1600|mil
= 1
? ReadingHz 180
? ReadingV 90
> FMS<LF>
< SD|100|ft|Hz|100|V1|100|grd
= 1
? ReadingSlope 30.48
? ReadingHz 90
? ReadingV 90
# No unit token: the project's unit and DMS
> FMS<LF>
< SD|10|Hz|10.3000|V1|80.1500
= 1
? ReadingSlope 10
? ReadingHz 10.5
? ReadingV 80.25
> ?K00a<LF>
< !K00a|123456
= 1
? SerialText "Serial 123456"
> ?K00A<LF>
< !K00A|K 2.1 b
= 1
? ProtocolText "Protocol K2.1b"
> !KHz 0<LF>
< Q
= 1
> ?K00A<LF>
< !K00a|1
= 0
