# CT-framed requests; replies end with a check character (not verified,
# removed before reading).
model 0x00400001
unit feet
# A distance before any condition reply: thousandths of the project's unit
set AwaitingDistance 1
> DISTANCE
< 0 SD:10000 0 0c
= 1
? ReadingSlope 3.048
set AwaitingDistance 0
> <01>CT<02>?CND<03>P<04><CR><LF>
< TCCND:012345678F9X
= 1
? CtDistanceUnit 1
< TCCND:0123456783MZ
= 1
? CtDistanceUnit 3
set AwaitingDistance 1
> DISTANCE
< 0 SD:123456 0 0c
= 1
? ReadingSlope 12.3456
# Three fields: not the distance record
< 0 SD:1 0c
= 0
set AwaitingDistance 0
> <01>CT<02>?HAN<03>R<04><CR><LF>
< TC HA:004515305c
= 1
? ReadingHz 45.258472222
< TC VA:009000000c
= 0
# A short angle field is not a reading
< TC HA:0045c
= 0
? ReadingHz 45.258472222
> <01>CT<02>?VAN<03> <04><CR><LF>
< TC VA:009000000c
= 1
? ReadingV 90
> <01>CT<02>$MSR<03>R<04><CR><LF>
< TCx
= 1
> <01>CT<02>!TGTN<03>Z<04><CR><LF>
< TC=
= 1
? Edm0Length 40
> <01>CT<02>?BAT<03>R<04><CR><LF>
< TCBAT:4x
= 1
? BatteryText "Battery 80%"
> <01>CT<02>?SER<03>%<04><CR><LF>
< TCSER:123456x
= 1
? SerialText "Serial 123456"
