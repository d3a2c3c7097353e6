# Rangefinder with an angle encoder.
model 0x01000010
unit metres
>
< #ANG,123.5
= 1
? LaserAzimuth 123.5
? ReadingHz 123.5
? TrackHz 123.5
< #OK
= 1
? LaserAzimuth 0
? ReadingHz 0
< $ID,LR200,1.2,2020-01-01
= 1
? InstrumentName "Laser Model: LR200"
? ProtocolText "Laser Firmware: 1.2"
? IdentityText7 "Laser FM Date: 2020-01-01"
< $SN,5555
= 1
? SerialText "Laser SN: 5555"
< #ID,E1,2.0,2021-02-02
= 1
? IdentityText6 "Angle encoder firmware: 2.0"
? IdentityText8 "Angle encoder firmware date: 2021-02-02"
< $PLTIT,HV,10,F,45,D,5,D,10.5,F
= 1
? LaserAzimuth 45
? ReadingV 85
? TrackV 85
? LaserDistance 3.048
? ReadingSlope 3.2004
? TrackFresh 1
# A slope distance in an unknown unit
< $PLTIT,HV,10,F,45,D,5,D,10.5,Q
= 0
